#include "state/GlobalVar.h"

GlobalVar& GlobalVar::sharedInstance() {
  // Made once, on first use from any thread, and never released: worker threads may still
  // read it while the process ends.
  static GlobalVar* instance = new GlobalVar;
  return *instance;
}
