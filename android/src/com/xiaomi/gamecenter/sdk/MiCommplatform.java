package com.xiaomi.gamecenter.sdk;

import android.app.Activity;
import android.content.Context;
import com.orrin.store.Dialog;
import com.orrin.store.Store;
import com.xiaomi.gamecenter.sdk.entry.MiAccountInfo;

// The game centre: consent, the account login and the exit dialog. It
// answers on its own thread, after the delays the settings give.
public final class MiCommplatform {
    private static final MiCommplatform INSTANCE = new MiCommplatform();

    private MiCommplatform() {}

    public static MiCommplatform getInstance() {
        Store.enter("StaticCall", 0, "MiCommplatform.getInstance");
        return INSTANCE;
    }

    public void onUserAgreed(Context context) {
        if (!Store.enter("Call", 1, "MiCommplatform.onUserAgreed", context)) return;
        if (context == null) throw new NullPointerException("onUserAgreed with a null argument");
        Store.setUserAgreedFromSdk();
    }

    public void miLogin(Activity activity, OnLoginProcessListener listener) {
        if (!Store.enter("Call", 2, "MiCommplatform.miLogin", activity, listener)) return;
        if (activity == null || listener == null) throw new NullPointerException("miLogin with a null argument");
        Store.gameCenter.post(Store.delay(Store.number("login.delay", 0.6)), () -> {
            if (!Store.flag("login.dialog", true)) {
                answerLogin(listener, true);
                return;
            }
            String nick = Store.setting("login.nikename", "米粉消防员");
            Dialog d = Store.dialog("login", "小米账号登录", "欢迎回来，" + nick, "store.login.title", "store.login.message",
                    nick, "login", "登录", "cancel", "取消");
            d.onPress = button -> {
                boolean confirmed = button.equals("login");
                Store.gameCenter.post(0, () -> answerLogin(listener, confirmed));
            };
            long id = Store.open(d);
            String auto = Store.setting("login.autoPress", "login");
            if (!auto.equals("none"))
                Store.gameCenter.post(Store.delay(Store.number("login.autoPressDelay", 1.2)), () -> Store.press(id, auto));
        });
    }

    private static void answerLogin(OnLoginProcessListener listener, boolean confirmed) {
        int code = confirmed ? Store.integer("login.code", 0) : Store.integer("login.cancelCode", -12);
        MiAccountInfo account = null;
        if (confirmed && (code == 0 || Store.flag("login.accountOnFailure", false)))
            account = new MiAccountInfo(Store.longValue("login.uid", 3150123456789012L),
                    Store.setting("login.sessionId", "1nWjpLxWz5Gk8Y2qTs0bRe"), Store.setting("login.nikename", "米粉消防员"));
        final MiAccountInfo a = account;
        Store.deliver("OnLoginProcessListener.finishLoginProcess", () -> listener.finishLoginProcess(code, a), code, a);
    }

    public void miAppExit(Activity activity, OnExitListner listener) {
        if (!Store.enter("Call", 2, "MiCommplatform.miAppExit", activity, listener)) return;
        if (activity == null || listener == null) throw new NullPointerException("miAppExit with a null argument");
        Store.gameCenter.post(Store.delay(Store.number("exit.delay", 0.2)), () -> {
            Dialog d = Store.dialog("exit", "退出游戏", "确定要退出游戏吗？", "store.exit.title", "store.exit.message", "",
                    "exit", "退出", "stay", "继续游戏");
            d.onPress = button -> {
                int code = button.equals("exit") ? Store.integer("exit.exitCode", 10001) : Store.integer("exit.stayCode", 10002);
                Store.gameCenter.post(0, () -> Store.deliver("OnExitListner.onExit", () -> listener.onExit(code), code));
            };
            long id = Store.open(d);
            String auto = Store.setting("exit.autoPress", "none");
            if (!auto.equals("none"))
                Store.gameCenter.post(Store.delay(Store.number("exit.autoPressDelay", 1.0)), () -> Store.press(id, auto));
        });
    }
}
