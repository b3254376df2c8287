// A program that opens a window would take the JVM for the store's Java side
// wherever one is installed (the shipped settings say auto). The window tests
// are about drawing and playing: they run the store on the in-process
// simulator, as the headless ones do, and so do the games they start. A
// program run for the JVM says so in ORRIN_JAVA, which is left as it is.
#include <cstdlib>

namespace {
const bool kSimulatorUnlessAsked = [] { return setenv("ORRIN_JAVA", "sim", 0) == 0; }();
}  // namespace
