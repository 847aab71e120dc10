#include "engine/backends/sdl/leakReports.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

// Leaks inside system libraries that SDL pulls in; not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:_dri.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libX11.so\n";
}

namespace engine {
void keepLibrariesForLeakReports() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
}  // namespace engine
#else
namespace engine {
void keepLibrariesForLeakReports() {}
}  // namespace engine
#endif
