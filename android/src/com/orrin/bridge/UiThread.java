package com.orrin.bridge;

import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.atomic.AtomicInteger;

// The activity's main looper on the desktop: one thread draining a message
// queue of runnables, in the order they were posted.
public final class UiThread {
    public static final String NAME = "AndroidUI";
    private static final LinkedBlockingQueue<Runnable> QUEUE = new LinkedBlockingQueue<>();
    private static final AtomicInteger PENDING = new AtomicInteger();
    private static volatile Thread thread;

    private UiThread() {}

    public static synchronized void post(Runnable r) {
        if (thread == null) {
            thread = new Thread(UiThread::loop, NAME);
            thread.setDaemon(true);
            thread.start();
        }
        PENDING.incrementAndGet();
        QUEUE.add(r);
    }

    public static int pending() { return PENDING.get(); }

    public static boolean isCurrent() { return Thread.currentThread() == thread; }

    private static void loop() {
        while (true) {
            Runnable r;
            try {
                r = QUEUE.take();
            } catch (InterruptedException e) {
                return;
            }
            try {
                r.run();
            } catch (Throwable t) {
                NativeLog.write(NativeLog.ERROR, "AndroidUI: a runnable threw " + Reflect.describe(t));
            } finally {
                PENDING.decrementAndGet();
            }
        }
    }
}
