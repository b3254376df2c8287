package probe;

// What the bridge tests call through JNI: every kind of value, overloads,
// exceptions, listeners called back on Java's own threads.
public class Probe {
    public interface Listener {
        String answer(int code, String text);
    }

    public static final String NAME = "probe";
    public static long big = 9007199254740993L;
    public int counter;
    public double ratio = 0.25;
    public boolean flag;
    public String label = "起点";

    public Probe() {}
    public Probe(int start) { counter = start; }

    public int next() { return ++counter; }

    public static int twice(int x) { return 2 * x; }
    public static long plus(long a, long b) { return a + b; }
    public static float half(float f) { return f / 2; }
    public static double third(double d) { return d / 3; }
    public static boolean not(boolean b) { return !b; }
    public static String echo(String s) { return s; }
    public static int length(String s) { return s.length(); }
    public static String nothing() { return null; }
    public static Object same(Object o) { return o; }

    public static String kind(int x) { return "int"; }
    public static String kind(long x) { return "long"; }
    public static String kind(String x) { return "String"; }
    public static String kind(Probe x) { return "Probe"; }

    public static void fail(String message) { throw new IllegalStateException(message); }
    public static int failWithout() { throw new UnsupportedOperationException(); }

    public static String call(Listener l, int code, String text) { return l.answer(code, text); }

    // The listener's failure as Java sees it.
    public static String callCatching(Listener l) {
        try {
            return "returned " + l.answer(1, "x");
        } catch (RuntimeException e) {
            return e.getClass().getName() + ": " + e.getMessage();
        }
    }

    // On a thread Java starts, as an SDK answers.
    public static String callOnNewThread(Listener l, int code) throws InterruptedException {
        String[] out = new String[1];
        Thread t = new Thread(() -> out[0] = l.answer(code, Thread.currentThread().getName()), "ProbeThread");
        t.start();
        t.join();
        return out[0];
    }

    // Later, from a thread of its own: for callbacks that arrive after the game let go.
    public static void callLater(Listener l, long millis) {
        Thread t = new Thread(() -> {
            try {
                Thread.sleep(millis);
                String r = l.answer(7, "late");
                lateAnswer = r == null ? "null" : r;
            } catch (Throwable e) {
                lateAnswer = e.toString();
            }
        }, "ProbeLater");
        t.setDaemon(true);
        t.start();
    }

    public static volatile String lateAnswer = "";

    // Arrays: one overload per kind, so the kind of the array picks it.
    public static int[] reversed(int[] a) { int[] r = new int[a.length]; for (int i = 0; i < a.length; i++) r[i] = a[a.length - 1 - i]; return r; }
    public static long[] reversed(long[] a) { long[] r = new long[a.length]; for (int i = 0; i < a.length; i++) r[i] = a[a.length - 1 - i]; return r; }
    public static float[] reversed(float[] a) { float[] r = new float[a.length]; for (int i = 0; i < a.length; i++) r[i] = a[a.length - 1 - i]; return r; }
    public static double[] reversed(double[] a) { double[] r = new double[a.length]; for (int i = 0; i < a.length; i++) r[i] = a[a.length - 1 - i]; return r; }
    public static boolean[] reversed(boolean[] a) { boolean[] r = new boolean[a.length]; for (int i = 0; i < a.length; i++) r[i] = a[a.length - 1 - i]; return r; }
    public static String[] reversed(String[] a) { String[] r = new String[a.length]; for (int i = 0; i < a.length; i++) r[i] = a[a.length - 1 - i]; return r; }
    public static Probe[] reversed(Probe[] a) { Probe[] r = new Probe[a.length]; for (int i = 0; i < a.length; i++) r[i] = a[a.length - 1 - i]; return r; }

    public static int lengthOf(int[] a) { return a == null ? -1 : a.length; }
    public static int[] noInts() { return null; }
    public static int counters(Probe[] ps) { int n = 0; for (Probe p : ps) n += p == null ? 0 : p.counter; return n; }

    public int[] scores = {1, 2, 3};
    public String[] names;
    public Probe[] friends;

    public interface Tally {
        // How the listener sees the arrays: the sum of values, the non-null names.
        String tally(int[] values, String[] names);
        String[] parts();
    }

    public static String callTally(Tally t) { return t.tally(new int[] {4, 5, 6}, new String[] {"ash", null, "火"}); }
    public static String joinParts(Tally t) {
        String[] p = t.parts();
        return p == null ? "(null)" : p.getClass().getSimpleName() + ":" + String.join("|", java.util.Arrays.asList(p).stream().map(String::valueOf).toArray(String[]::new));
    }
}
