package com.pellard.utilslibrary;

import android.app.Activity;
import com.orrin.store.Store;

// The game's small utility plugin; it only keeps the activity.
public final class Utils {
    private Activity activity;

    public Utils() { Store.record("Construct", "Utils.<init>", "", false); }

    public void SetActivity(Activity activity) {
        Store.record("Call", "Utils.SetActivity", Store.describeAll(activity), false);
        this.activity = activity;
    }
}
