// A program that opens a window would take the JVM for the store's Java side
// wherever one is installed (the shipped settings say auto). The window tests
// are about drawing and playing: in process they run the store on the
// simulator, as the headless ones do, unless ORRIN_JAVA asks for the JVM. (Not
// by setting ORRIN_JAVA at start: under CTest that made LeakSanitizer's thread
// stopper crash at exit in the capture tests.)
extern "C" int orrin_tests_pin_java_simulator() {
    return 1;
}
