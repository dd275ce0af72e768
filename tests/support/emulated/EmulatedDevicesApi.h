#pragma once
// What a test process reaches of the emulated devices it runs on (the library is preloaded into
// it, so these are looked up at run time, never linked).
#ifdef __cplusplus
extern "C" {
#endif

enum vz_emulated_fault {
  VZ_FAULT_TRUNCATED,   // the first part of the frame only
  VZ_FAULT_WRONG_SIZE,  // a JPEG of the camera's other size
  VZ_FAULT_NOT_JPEG,    // bytes that are no picture
  VZ_FAULT_ERROR_FLAG,  // the buffer comes back with V4L2_BUF_FLAG_ERROR
  VZ_FAULT_SHORT,       // bytesused short of the picture
};

enum vz_emulated_counter {
  VZ_COUNT_FRAMES_SENT,      // buffers filled by the camera
  VZ_COUNT_FRAMES_RETURNED,  // filled buffers the program queued again after dequeuing
  VZ_COUNT_FAULTS_SENT,      // of the frames sent, those with an injected fault
  VZ_COUNT_STREAMS_STARTED,
  VZ_COUNT_BUSY_REFUSALS,    // requests refused with EBUSY
  VZ_COUNT_APP_MAPPINGS,     // buffer mappings the program holds now
  VZ_COUNT_CAPTURE_NODE,     // the number N of the capture node /dev/videoN
};

int vz_emulated_unplug(void);
int vz_emulated_replug(void);
// The next `count` frames carry `fault`.
void vz_emulated_inject(enum vz_emulated_fault fault, int count);
// Stepping on: frames are sent only as the test releases them with vz_emulated_step.
void vz_emulated_set_stepping(int on);
void vz_emulated_step(int frames);
// Stalled: the camera stays streaming but sends no frame.
void vz_emulated_set_stalled(int on);
// A firmware stuck in one pixel format: every format request is answered with `fourcc` (0: the
// camera honours requests again). Some cameras list formats they then refuse this way.
void vz_emulated_set_only_format(unsigned int fourcc);
long vz_emulated_count(enum vz_emulated_counter which);
// The SimulatedUsbDevice behind the camera, whose request log holds every control request sent.
void* vz_emulated_usb_device(void);

#ifdef __cplusplus
}
#endif
