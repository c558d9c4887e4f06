/* Uses the shared library from C99, with callbacks of its own. */

#include <mp4demux/mp4demux.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Exits at the first condition that fails, so later lines may rely on earlier checks, as main does
   on `instance` not being null. The do-while makes the macro a single statement, fit for an if
   without braces. */
#define CHECK(condition)                                                \
  do {                                                                  \
    if (!(condition)) {                                                 \
      fprintf(stderr, "line %d: not true: %s\n", __LINE__, #condition); \
      exit(EXIT_FAILURE);                                               \
    }                                                                   \
  } while (0)

typedef struct Application {
  int block_count;
  char message[64];
} Application;

/* Counts calls rather than memory obtained: a null from malloc adds one too. The check for zero in
   main therefore needs one Release for each Allocate. */
static void* Allocate(void* app, uint64_t size) {
  ++((Application*)app)->block_count;
  return malloc((size_t)size);
}

static void Release(void* app, void* block) {
  --((Application*)app)->block_count;
  free(block);
}

static void KeepMessage(void* app, const char* format, ...) {
  Application* application = app;
  va_list arguments;
  va_start(arguments, format);
  /* Keeps at most 63 characters and the terminator; a later message overwrites an earlier one. */
  vsnprintf(application->message, sizeof application->message, format, arguments);
  va_end(arguments);
}

/* The cast to a common pointer type means that the caller must convert back to the true signature
   before calling. Other names get null. */
static mp4dmux_function_tt GetCallback(void* app, const char* name) {
  (void)app;
  if (strcmp(name, "malloc_ex") == 0) return (mp4dmux_function_tt)Allocate;
  if (strcmp(name, "free_ex") == 0) return (mp4dmux_function_tt)Release;
  return strcmp(name, "err_printf_ex") == 0 ? (mp4dmux_function_tt)KeepMessage : NULL;
}

static int HasText(int32_t id, const char* expected) {
  char text[32] = {0};
  return mp4DemuxGetAPIExt(MP4DMUX_API_GET_INFO)(id, text) == 0 && strcmp(text, expected) == 0;
}

int main(void) {
  Application application = {0};
  const mp4dmux_settings settings = {0};
  mp4dmux_instance_tt* instance = mp4DemuxNew(GetCallback, &application, &settings);
  CHECK(instance && application.block_count > 0);
  /* The null filename makes the call return 1 and report the text compared next through
     KeepMessage. */
  CHECK(mp4DemuxOpen(instance, NULL, "") == 1);
  CHECK(strcmp(application.message, "Invalid filename parameter") == 0);
  mp4DemuxFree(instance);
  CHECK(application.block_count == 0);

  CHECK(HasText(MP4DMUX_GETINFO_VERSION, EXPECTED_VERSION));
  CHECK(
      HasText(MP4DMUX_GETINFO_PLATFORM, sizeof(void*) == 8 ? "ZVPLATFORM_X64" : "ZVPLATFORM_IA32"));
  return EXIT_SUCCESS;
}
