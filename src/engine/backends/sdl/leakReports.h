#pragma once

namespace engine {

// In sanitizer builds: keeps every library loaded now mapped until the process ends, so
// that leak reports can name the graphics driver and D-Bus, whose known leaks at exit
// are then suppressed. Does nothing in other builds.
void keepLibrariesForLeakReports();

}  // namespace engine
