package android.app;

import android.content.ContextWrapper;
import com.orrin.bridge.UiThread;
import com.orrin.store.Store;

public class Activity extends ContextWrapper {
    // Runs the action on the activity's UI thread, after what is queued there.
    public final void runOnUiThread(Runnable action) {
        Store.record("Call", getClass().getSimpleName() + ".runOnUiThread", Store.describeAll(action), false);
        if (action == null) throw new NullPointerException("runOnUiThread(null)");
        UiThread.post(() -> Store.deliver("Runnable.run", action::run));
    }
}
