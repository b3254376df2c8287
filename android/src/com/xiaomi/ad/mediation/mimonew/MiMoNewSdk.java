package com.xiaomi.ad.mediation.mimonew;

import android.content.Context;
import com.orrin.bridge.NativeLog;
import com.orrin.store.Store;
import com.xiaomi.ad.mediation.internal.config.IMediationConfigInitListener;

public final class MiMoNewSdk {
    private static volatile int initGeneration = -1;

    private MiMoNewSdk() {}

    public static boolean initialised() { return initGeneration == Store.resets(); }

    public static void init(Context context, String appId, String packageId, MIMOAdSdkConfig config,
                            IMediationConfigInitListener listener) {
        if (!Store.enter("StaticCall", 2, "MiMoNewSdk.init", context, appId, packageId, config, listener)) return;
        if (context == null || appId == null || packageId == null || config == null || listener == null)
            throw new NullPointerException("MiMoNewSdk.init with a null argument");
        initGeneration = Store.resets();
        String result = Store.setting("mediationInit.result", "success");
        // The store only knows the game by its issued ids.
        if (!appId.matches("[0-9]{19}")) {
            NativeLog.write(NativeLog.WARNING, "StoreSimulator: MiMoNewSdk.init: the app id " + Store.describe(appId)
                    + " is not 19 decimal digits");
            result = "failure";
        } else if (!packageId.matches("[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+")) {
            NativeLog.write(NativeLog.WARNING, "StoreSimulator: MiMoNewSdk.init: " + Store.describe(packageId) + " is not a package id");
            result = "failure";
        }
        final String r = result;
        Store.ads.post(Store.delay(Store.number("mediationInit.delay", 0.4)), () -> {
            if (r.equals("success")) {
                Store.deliver("IMediationConfigInitListener.onSuccess", listener::onSuccess);
            } else if (r.equals("failure")) {
                int code = Store.integer("mediationInit.failCode", -1);
                Store.deliver("IMediationConfigInitListener.onFailed", () -> listener.onFailed(code), code);
            }
        });
    }
}
