package android.app;

import android.content.ContextWrapper;
import com.orrin.bridge.UiThread;

public class Activity extends ContextWrapper {
    // Runs the action on the activity's UI thread, after what is queued there.
    public final void runOnUiThread(Runnable action) {
        if (action == null) throw new NullPointerException("runOnUiThread(null)");
        UiThread.post(action);
    }
}
