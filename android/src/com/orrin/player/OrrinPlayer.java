package com.orrin.player;

import android.app.Activity;

// The engine's player class: its static field holds the host activity.
public final class OrrinPlayer {
    public static Activity currentActivity = new OrrinActivity();

    private OrrinPlayer() {}
}
