package com.xiaomi.mipush.sdk;

import android.content.Context;
import com.orrin.bridge.NativeLog;
import com.orrin.store.Store;

public final class MiPushClient {
    private MiPushClient() {}

    public static void registerPush(Context context, String appId, String appKey) {
        if (!Store.enter("StaticCall", 2, "MiPushClient.registerPush", context, appId, appKey)) return;
        if (appId == null || !appId.matches("[0-9]{19}"))
            NativeLog.write(NativeLog.WARNING, "StoreSimulator: MiPushClient.registerPush: the app id is not 19 decimal digits");
        if (appKey == null || !appKey.matches("[0-9]{13}"))
            NativeLog.write(NativeLog.WARNING, "StoreSimulator: MiPushClient.registerPush: the app key is not 13 decimal digits");
    }
}
