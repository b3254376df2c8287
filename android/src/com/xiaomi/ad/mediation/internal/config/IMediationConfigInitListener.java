package com.xiaomi.ad.mediation.internal.config;

public interface IMediationConfigInitListener {
    void onSuccess();
    void onFailed(int code);
}
