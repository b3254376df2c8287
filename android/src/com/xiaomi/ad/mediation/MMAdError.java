package com.xiaomi.ad.mediation;

import com.orrin.store.Store;

public final class MMAdError {
    public int errorCode;
    public String errorMessage;

    public MMAdError(int code, String message) {
        Store.enter("Construct", 0, "MMAdError.<init>", code, message);
        errorCode = code;
        errorMessage = message;
    }

    public MMAdError(int code) {
        Store.enter("Construct", 0, "MMAdError.<init>", code);
        errorCode = code;
    }

    // Made by the store itself: not a call the game made.
    public static MMAdError of(int code, String message) {
        MMAdError e = new MMAdError(0, null, true);
        e.errorCode = code;
        e.errorMessage = message;
        return e;
    }

    private MMAdError(int code, String message, boolean internal) {}

    @Override
    public String toString() {
        return "MMAdError{errorCode=" + errorCode + ", errorMessage='" + (errorMessage == null ? "" : errorMessage) + "'}";
    }
}
