package com.orrin.store;

import com.orrin.bridge.NativeLog;
import com.orrin.bridge.UiThread;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.atomic.AtomicLong;

// The store's state on the desktop: its settings, its threads, what it
// shows and a record of every call and callback. The stand-in SDK classes
// keep their state here, so the game can restart the store (reset) in a
// JVM that lives as long as the process.
public final class Store {
    public static final String GAME_CENTER_THREAD = "MiGameCenter";
    public static final String AD_THREAD = "MiMoAds";
    static final Object IDLE = new Object();

    public static final SdkThread gameCenter = new SdkThread(GAME_CENTER_THREAD);
    public static final SdkThread ads = new SdkThread(AD_THREAD);

    private static volatile int generation;
    private static volatile Map<String, String> settings = new HashMap<>();
    private static volatile boolean enabled;
    private static volatile boolean agreed;
    private static final List<String> record = new ArrayList<>();
    private static final List<Dialog> dialogs = new ArrayList<>();
    private static long nextDialogId = 1;
    private static final class Toast {
        final String text;
        final double seconds;
        Toast(String text, double seconds) { this.text = text; this.seconds = seconds; }
    }
    private static final ArrayDeque<Toast> toasts = new ArrayDeque<>();
    private static long toastStart;
    // Counts what changed in the dialogs and toasts; overlayStamp packs it.
    private static final AtomicLong overlayChanges = new AtomicLong();

    private Store() {}

    // Settings as "key=value" lines ("login.code=0"); no lines at all: the store is off.
    public static synchronized void reset(String lines) {
        generation++;
        Map<String, String> s = new HashMap<>();
        for (String line : lines.split("\n")) {
            int eq = line.indexOf('=');
            if (eq > 0) s.put(line.substring(0, eq), line.substring(eq + 1));
        }
        settings = s;
        enabled = !s.isEmpty();
        agreed = false;
        synchronized (record) {
            record.clear();
        }
        synchronized (dialogs) {
            dialogs.clear();
            changed();
        }
        synchronized (toasts) {
            toasts.clear();
            changed();
        }
    }

    // After a change to the dialogs or toasts, made under their lock.
    public static void changed() { overlayChanges.incrementAndGet(); }

    static int generation() { return generation; }

    // Drops every pending answer and turns the store off; what it recorded
    // and shows stays readable.
    public static synchronized void stop() {
        generation++;
        enabled = false;
    }

    public static int resets() { return generation; }

    public static String setting(String key, String fallback) { return settings.getOrDefault(key, fallback); }
    public static double number(String key, double fallback) { return Double.parseDouble(setting(key, Double.toString(fallback))); }
    public static int integer(String key, int fallback) { return Integer.parseInt(setting(key, Integer.toString(fallback))); }
    public static long longValue(String key, long fallback) { return Long.parseLong(setting(key, Long.toString(fallback))); }
    public static boolean flag(String key, boolean fallback) { return Boolean.parseBoolean(setting(key, Boolean.toString(fallback))); }
    public static double delay(double seconds) { return seconds * number("delayScale", 1.0); }

    public static boolean enabled() { return enabled; }
    public static boolean userAgreed() { return agreed; }
    public static void setUserAgreedFromSdk() { agreed = true; }

    // The door of every SDK call: a gated call the store turns down is
    // recorded as refused, any other as made. False: do nothing more.
    public static boolean enter(String kind, int gate, String name, Object... args) {
        if (!allows(gate, name)) return false;
        record(kind, name, describeAll(args), true);
        return true;
    }

    public static Dialog dialog(String kind, String title, String message, String titleKey, String messageKey,
                                String messageArg, String... buttons) {
        Dialog d = new Dialog(kind, title, message, titleKey, messageKey).buttons(buttons);
        d.messageArg = messageArg;
        return d;
    }

    public static long open(Dialog d) { return openDialog(d); }

    // --- the record -----------------------------------------------------

    static String threadName() {
        String n = Thread.currentThread().getName();
        if (n.equals(GAME_CENTER_THREAD) || n.equals(AD_THREAD) || n.equals(UiThread.NAME) || n.equals("main")) return n;
        return "other";
    }

    public static String describe(Object o) {
        if (o == null) return "null";
        if (o instanceof String) return "\"" + o + "\"";
        return o.toString();
    }

    public static String describeAll(Object... args) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < args.length; i++) {
            if (i > 0) b.append(", ");
            b.append(describe(args[i]));
        }
        return b.toString();
    }

    // kind: Construct, StaticCall, Call, GetField, SetField, Callback, Refused.
    public static void record(String kind, String name, String args, boolean sdk) {
        String line = kind + "\t" + name + "\t" + args.replace('\t', ' ').replace('\n', ' ') + "\t" + threadName() + "\t" + sdk;
        synchronized (record) {
            record.add(line);
            record.notifyAll();
        }
    }

    public static String recordLines() {
        synchronized (record) {
            return String.join("\n", record);
        }
    }

    public static void clearRecord() {
        synchronized (record) {
            record.clear();
        }
    }

    // gate: 1 the store must be on, 2 the player must also have agreed.
    public static boolean allows(int gate, String call) {
        if (gate == 0) return true;
        if (!enabled) {
            NativeLog.write(NativeLog.WARNING, "StoreSimulator: ignored " + call + ": the store is off (see the settings error above)");
        } else if (gate == 2 && !agreed) {
            NativeLog.write(NativeLog.WARNING, "StoreSimulator: refused " + call
                    + ": the player has not agreed to the privacy policy yet (onUserAgreed)");
        } else {
            return true;
        }
        record("Refused", call, "", true);
        return false;
    }

    // Calls a listener as the SDK does; twice when the settings duplicate
    // that callback. A listener that throws is logged, not passed on.
    public static void deliver(String name, Runnable call, Object... args) {
        String method = name.substring(name.indexOf('.') + 1);
        int times = Arrays.asList(setting("duplicateCallbacks", "").split(",")).contains(method) ? 2 : 1;
        for (int i = 0; i < times; i++) {
            record("Callback", name, describeAll(args), true);
            try {
                call.run();
            } catch (Throwable t) {
                String why = t.getMessage() != null ? t.getMessage() : t.toString();
                // A listener in the game fails as a RuntimeException carrying its own text.
                NativeLog.write(NativeLog.ERROR, "StoreSimulator: listener " + name + " threw: " + why);
            }
        }
    }

    public static boolean waitIdle(double timeoutSeconds) throws InterruptedException {
        long end = System.nanoTime() + (long) (timeoutSeconds * 1e9);
        synchronized (IDLE) {
            while (gameCenter.pending() > 0 || ads.pending() > 0 || UiThread.pending() > 0) {
                long left = end - System.nanoTime();
                if (left <= 0) return false;
                IDLE.wait(Math.max(1, Math.min(left / 1_000_000, 5)));
            }
        }
        return true;
    }

    // --- what the store shows ----------------------------------------------

    static long openDialog(Dialog d) {
        synchronized (dialogs) {
            d.id = nextDialogId++;
            dialogs.add(d);
            changed();
            return d.id;
        }
    }

    public static Dialog find(long id) {
        synchronized (dialogs) {
            for (Dialog d : dialogs)
                if (d.id == id) return d;
            return null;
        }
    }

    // One dialog a line, bottom first: id, kind, title, message, title key,
    // message key, message argument, the buttons that can be pressed now
    // (id:label,...), the seconds left of a countdown (-1: none), the duration.
    public static String dialogLines() {
        long now = System.nanoTime();
        StringBuilder b = new StringBuilder();
        synchronized (dialogs) {
            for (Dialog d : dialogs) synchronized (d) {
                if (b.length() > 0) b.append('\n');
                StringBuilder buttons = new StringBuilder();
                for (int i = 0; i < d.buttons.length; i++) {
                    if (d.availableAtNanos[i] > now) continue;
                    if (buttons.length() > 0) buttons.append(',');
                    buttons.append(d.buttons[i]).append(':').append(d.labels[i]);
                }
                double left = d.countdownEndNanos == 0 ? -1 : Math.max(0, (d.countdownEndNanos - now) / 1e9);
                b.append(d.id).append('\t').append(d.kind).append('\t').append(d.title).append('\t').append(d.message)
                        .append('\t').append(d.titleKey).append('\t').append(d.messageKey).append('\t').append(d.messageArg)
                        .append('\t').append(buttons).append('\t').append(left).append('\t').append(d.duration);
            }
        }
        return b.toString();
    }

    // Presses a button of dialog `id` (0: the top one); false when there is no
    // such dialog or the button cannot be pressed yet.
    public static boolean press(long id, String button) {
        Dialog pressed = null;
        synchronized (dialogs) {
            long now = System.nanoTime();
            for (int k = dialogs.size() - 1; k >= 0 && pressed == null; k--) {
                Dialog d = dialogs.get(k);
                if (id != 0 && d.id != id) continue;
                synchronized (d) {
                    for (int i = 0; i < d.buttons.length; i++)
                        if (d.buttons[i].equals(button) && d.availableAtNanos[i] <= now) pressed = d;
                }
                if (id == 0) break;
            }
            if (pressed == null) return false;
            dialogs.remove(pressed);
            changed();
        }
        pressed.onPress.accept(button);
        return true;
    }

    static void showToast(String text, double seconds) {
        synchronized (toasts) {
            if (toasts.isEmpty()) toastStart = System.nanoTime();
            toasts.add(new Toast(text, seconds));
            changed();
        }
    }

    // Drops the toasts that have run out; the next starts where the last ended. Under the toasts' lock.
    private static void advanceToasts(long now) {
        while (!toasts.isEmpty()) {
            long end = toastStart + (long) (toasts.peek().seconds * 1e9);
            if (now < end) return;
            toasts.poll();
            toastStart = end;
            changed();
        }
    }

    // The toast showing now as "seconds left\ttext", or "".
    public static String toastLine() {
        long now = System.nanoTime();
        synchronized (toasts) {
            advanceToasts(now);
            if (toasts.isEmpty()) return "";
            Toast t = toasts.peek();
            return (t.seconds - (now - toastStart) / 1e9) + "\t" + t.text;
        }
    }

    // Changes whenever dialogLines or toastLine would be drawn differently:
    // the count of changes, the top dialog's buttons pressable now (4 bits)
    // and the whole seconds left of its countdown plus one (24 bits, 0:
    // none). Reads no text and makes no object, for a frame to call.
    public static long overlayStamp() {
        long now = System.nanoTime();
        synchronized (toasts) {
            advanceToasts(now);
        }
        long pressable = 0, seconds = 0;
        synchronized (dialogs) {
            if (!dialogs.isEmpty()) {
                Dialog d = dialogs.get(dialogs.size() - 1);
                synchronized (d) {
                    for (long at : d.availableAtNanos)
                        if (at <= now) pressable++;
                    if (d.countdownEndNanos != 0)
                        seconds = 1 + (long) Math.ceil(Math.max(0, d.countdownEndNanos - now) / 1e9);
                }
            }
        }
        return (overlayChanges.get() << 28) | (Math.min(pressable, 15) << 24) | Math.min(seconds, 0xffffff);
    }

    public static void toast(String text, boolean isLong) {
        showToast(text, isLong ? number("toast.longSeconds", 3.5) : number("toast.shortSeconds", 2.0));
    }

    public static long nanosAfter(double seconds) { return System.nanoTime() + (long) (seconds * 1e9); }
}
