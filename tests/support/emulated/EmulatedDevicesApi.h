#pragma once
// What a test process reaches of the emulated devices it runs on (the library is preloaded into
// it, so these are looked up at run time, never linked). The machine: a plain USB webcam
// (/dev/video0), the machine's own sound card (card 0), and the USB document camera (/dev/video2
// at first) with its microphone (card 1); every call acts on the document camera or its microphone.
#ifdef __cplusplus
extern "C" {
#endif

enum vz_emulated_fault {
  VZ_FAULT_TRUNCATED,   // the first part of the frame only
  VZ_FAULT_WRONG_SIZE,  // a JPEG of the camera's other size
  VZ_FAULT_NOT_JPEG,    // bytes that are no picture
  VZ_FAULT_ERROR_FLAG,  // the buffer comes back with V4L2_BUF_FLAG_ERROR
  VZ_FAULT_SHORT,       // bytesused short of the frame, the rest of it left in the buffer from before
};

enum vz_emulated_counter {
  VZ_COUNT_FRAMES_SENT,       // buffers filled by the camera
  VZ_COUNT_FRAMES_RETURNED,   // filled buffers the program queued again after dequeuing
  VZ_COUNT_FAULTS_SENT,       // of the frames sent, those with an injected fault
  VZ_COUNT_STREAMS_STARTED,
  VZ_COUNT_BUSY_REFUSALS,     // requests refused with EBUSY
  VZ_COUNT_APP_MAPPINGS,      // buffer mappings the program holds now
  VZ_COUNT_CAPTURE_NODE,      // the number N of the capture node /dev/videoN
  VZ_COUNT_REFUSED_REQUEUES,  // buffers the program queued while it did not hold them (refused)
  VZ_COUNT_SOUND_STREAMS,     // capture streams started on the camera's microphone
  VZ_COUNT_SOUND_OVERRUNS,    // overruns its microphone reported to the program
  VZ_COUNT_SOUND_SUSPENDS,    // suspends its microphone reported to the program
  VZ_COUNT_GONE_ANSWERS,      // requests on the camera's nodes answered ENODEV because it was unplugged
};

// The camera and its microphone go away together, as one USB device; the re-plug brings both.
int vz_emulated_unplug(void);
int vz_emulated_replug(void);
// The next `count` frames carry `fault`.
void vz_emulated_inject(enum vz_emulated_fault fault, int count);
// Stepping on: frames are sent only as the test releases them with vz_emulated_step or
// vz_emulated_burst.
void vz_emulated_set_stepping(int on);
void vz_emulated_step(int frames);
// The next `frames` frames all at one moment, once that many buffers are queued: several
// buffers ready when the program next looks.
void vz_emulated_burst(int frames);
// Stalled: the camera stays plugged in and streaming but sends no frame.
void vz_emulated_set_stalled(int on);
// Each stream stalls this long after it starts (0: never); VISUALIZER_EMULATED_STALL_AFTER sets it
// for a program run under the emulation.
void vz_emulated_set_stall_after(double seconds);
// A firmware stuck in one pixel format: every format request is answered with `fourcc` (0: the
// camera honours requests again). Some cameras list formats they then refuse this way.
void vz_emulated_set_only_format(unsigned int fourcc);
// A firmware stuck at one frame size: every format request is answered at the size the camera
// lists nearest to this one, whatever size was asked for (0x0: the size asked for).
void vz_emulated_set_only_size(unsigned int width, unsigned int height);
// YUYV lines this many bytes longer than the picture's rows, as drivers that align lines give
// them (bytesperline says so); set before the format.
void vz_emulated_set_line_padding(unsigned int bytes);
// The camera runs at this many frames a second whatever rate is asked for (0: as asked), and
// its answer to the rate request says so.
void vz_emulated_set_granted_rate(unsigned int frames_per_second);
// The next `count` V4L2 control reads and writes fail with `error` (EIO: the camera stalled the
// request; EBUSY: it was not ready).
void vz_emulated_fail_controls(int error, int count);
// What a manual value gets while its control's automatic mode is on: EACCES (uvcvideo's own
// check, the default) or EINVAL (the camera's refusal, passed on by older drivers).
void vz_emulated_set_auto_mode_refusal(int error);
// The next `count` extension-unit queries (UVCIOC_CTRL_QUERY) fail with `error`.
void vz_emulated_fail_extension_unit(int error, int count);
// The microphone's next read is held until its sound card's buffer has overrun, as when the
// program's reading thread is kept off the processor; the read after it reports the overrun.
void vz_emulated_overrun_microphone(void);
// The microphone's sound card is suspended (the machine went to sleep) while its stream runs:
// the next look at the stream finds it suspended; the card resumes by itself once asked to, its
// stream running again.
void vz_emulated_suspend_microphone(void);
long vz_emulated_count(enum vz_emulated_counter which);
// The SimulatedUsbDevice behind the camera, whose request log holds every control request sent.
void* vz_emulated_usb_device(void);

#ifdef __cplusplus
}
#endif
