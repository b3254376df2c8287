package com.xiaomi.gamecenter.sdk;

public interface OnExitListner {
    void onExit(int code);
}
