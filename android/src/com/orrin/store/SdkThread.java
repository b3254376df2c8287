package com.orrin.store;

import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;

// One of the store's own threads: tasks run in order, each after its delay.
// It counts what is still pending, so a test can wait until the store is quiet.
public final class SdkThread {
    private final ScheduledThreadPoolExecutor executor;
    private final AtomicInteger pending = new AtomicInteger();
    private volatile Thread thread;

    public SdkThread(String name) {
        executor = new ScheduledThreadPoolExecutor(1, r -> {
            Thread t = new Thread(r, name);
            t.setDaemon(true);
            thread = t;
            return t;
        });
        executor.setRemoveOnCancelPolicy(true);
    }

    public ScheduledFuture<?> post(double seconds, Runnable task) {
        pending.incrementAndGet();
        final int generation = Store.generation();
        try {
            return executor.schedule(() -> {
                try {
                    if (generation == Store.generation()) task.run();
                } catch (Throwable t) {
                    System.err.println(Thread.currentThread().getName() + ": " + t);
                } finally {
                    pending.decrementAndGet();
                    synchronized (Store.IDLE) {
                        Store.IDLE.notifyAll();
                    }
                }
            }, Math.max(0, (long) (seconds * 1e6)), TimeUnit.MICROSECONDS);
        } catch (RuntimeException e) {
            pending.decrementAndGet();
            throw e;
        }
    }

    public void cancel(ScheduledFuture<?> f) {
        if (f != null && f.cancel(false)) {
            pending.decrementAndGet();
            synchronized (Store.IDLE) {
                Store.IDLE.notifyAll();
            }
        }
    }

    public int pending() { return pending.get(); }
    public boolean isCurrent() { return Thread.currentThread() == thread; }
}
