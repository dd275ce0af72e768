// Qt resources need a target to attach to; this library has no code of its own.
