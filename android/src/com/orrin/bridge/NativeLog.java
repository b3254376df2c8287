package com.orrin.bridge;

// The game's log, so the Java side's lines land where the C++ side's do.
public final class NativeLog {
    public static final int INFO = 0, WARNING = 1, ERROR = 2;

    private NativeLog() {}

    public static void write(int level, String text) {
        try {
            write0(level, text);
        } catch (UnsatisfiedLinkError e) {
            // Run without the game (a plain java command): stderr will do.
            System.err.println(text);
        }
    }

    private static native void write0(int level, String text);
}
