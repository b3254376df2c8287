package android.widget;

import android.content.Context;
import com.orrin.bridge.UiThread;
import com.orrin.store.Store;

public final class Toast {
    public static final int LENGTH_SHORT = 0;
    public static final int LENGTH_LONG = 1;

    private final String text;
    private final int duration;

    private Toast(String text, int duration) {
        this.text = text;
        this.duration = duration;
    }

    public static Toast makeText(Context context, CharSequence text, int duration) {
        Store.record("StaticCall", "Toast.makeText", Store.describeAll(context, text == null ? null : text.toString(), duration), false);
        // As on a phone: a toast needs a thread with a message loop.
        if (!UiThread.isCurrent())
            throw new RuntimeException("Can't toast on a thread that has not called Looper.prepare()");
        if (context == null) throw new NullPointerException("Toast.makeText without a context");
        return new Toast(String.valueOf(text), duration);
    }

    public void show() {
        Store.record("Call", "Toast.show", "", false);
        Store.toast(text, duration == LENGTH_LONG);
    }
}
