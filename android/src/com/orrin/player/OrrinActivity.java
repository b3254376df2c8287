package com.orrin.player;

import android.app.Activity;

// The activity that hosts the game.
public final class OrrinActivity extends Activity {
    @Override
    public String toString() {
        return "com.orrin.player.OrrinActivity@" + Integer.toHexString(System.identityHashCode(this));
    }
}
