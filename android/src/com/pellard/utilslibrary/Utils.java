package com.pellard.utilslibrary;

import android.app.Activity;

// The game's small utility plugin; it only keeps the activity.
public final class Utils {
    private Activity activity;

    public Utils() {}

    public void SetActivity(Activity activity) { this.activity = activity; }
}
