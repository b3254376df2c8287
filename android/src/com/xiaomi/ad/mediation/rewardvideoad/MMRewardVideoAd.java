package com.xiaomi.ad.mediation.rewardvideoad;

import android.app.Activity;
import com.orrin.store.Dialog;
import com.orrin.store.Store;
import com.xiaomi.ad.mediation.MMAdError;
import java.util.concurrent.ScheduledFuture;

// A loaded rewarded video. Showing it opens the video as a dialog with a
// countdown; the reward comes when it runs out, a skip or a close before
// that ends it without one. Everything happens on the ad thread.
public final class MMRewardVideoAd {
    public interface RewardVideoAdInteractionListener {
        void onAdShown(MMRewardVideoAd ad);
        void onAdClicked(MMRewardVideoAd ad);
        void onAdError(MMRewardVideoAd ad, MMAdError error);
        void onAdVideoComplete(MMRewardVideoAd ad);
        void onAdClosed(MMRewardVideoAd ad);
        void onAdReward(MMRewardVideoAd ad, MMAdReward reward);
        void onAdVideoSkipped(MMRewardVideoAd ad);
    }

    static final int ERROR_ALREADY_SHOWING = -1005;

    // The one video on screen; touched on the ad thread only.
    private static final class Showing {
        long serial;
        MMRewardVideoAd ad;
        RewardVideoAdInteractionListener listener;
        long dialogId;
        ScheduledFuture<?> endTask;
        boolean ended;
        int generation;
    }
    private static Showing showing;
    private static long nextSerial = 1;

    private volatile RewardVideoAdInteractionListener listener;

    MMRewardVideoAd() {}

    public void setInteractionListener(RewardVideoAdInteractionListener listener) {
        if (!Store.enter("Call", 2, "MMRewardVideoAd.setInteractionListener", listener)) return;
        this.listener = listener;
    }

    public void showAd(Activity activity) {
        if (!Store.enter("Call", 2, "MMRewardVideoAd.showAd", activity)) return;
        if (activity == null) throw new NullPointerException("showAd(null)");
        if (Store.flag("rewardVideo.showThrows", false))
            throw new IllegalStateException("the reward video cannot be shown now");
        RewardVideoAdInteractionListener l = listener;
        Store.ads.post(0, () -> show(this, l));
    }

    private static void deliver(String method, RewardVideoAdInteractionListener l, Runnable call, Object... args) {
        if (l == null) return;
        Store.deliver("MMRewardVideoAd$RewardVideoAdInteractionListener." + method, call, args);
    }

    private static void show(MMRewardVideoAd ad, RewardVideoAdInteractionListener l) {
        if (showing != null && showing.generation == Store.resets()) {
            MMAdError e = MMAdError.of(ERROR_ALREADY_SHOWING, "another ad is showing");
            deliver("onAdError", l, () -> l.onAdError(ad, e), ad, e);
            return;
        }
        if (Store.flag("rewardVideo.showError", false)) {
            MMAdError e = MMAdError.of(Store.integer("rewardVideo.showErrorCode", -500),
                    Store.setting("rewardVideo.showErrorMessage", "video failed to play"));
            deliver("onAdError", l, () -> l.onAdError(ad, e), ad, e);
            if (Store.flag("rewardVideo.closeAfterError", true)) deliver("onAdClosed", l, () -> l.onAdClosed(ad), ad);
            return;
        }
        final long serial = nextSerial++;
        double duration = Store.delay(Store.number("rewardVideo.videoSeconds", 15));
        double skipAt = Math.min(Store.delay(Store.number("rewardVideo.skippableAfter", 5)), duration);

        Dialog d = Store.dialog("video", "激励视频", "看完视频即可获得奖励", "store.video.title", "store.video.message", "",
                "skip", "跳过", "close", "关闭");
        d.duration = (float) duration;
        d.availableAtNanos[0] = Store.nanosAfter(skipAt);
        d.countdownEndNanos = Math.max(1, Store.nanosAfter(duration));
        d.onPress = button -> Store.ads.post(0, () -> pressed(serial, button));
        Showing s = new Showing();
        s.serial = serial;
        s.ad = ad;
        s.listener = l;
        s.generation = Store.resets();
        s.dialogId = Store.open(d);
        showing = s;

        deliver("onAdShown", l, () -> l.onAdShown(ad), ad);
        if (Store.flag("rewardVideo.click", false)) deliver("onAdClicked", l, () -> l.onAdClicked(ad), ad);

        String user = Store.setting("rewardVideo.user", "watch");
        double userDelay = Store.delay(Store.number("rewardVideo.userDelay", 1.0));
        long dialogId = s.dialogId;
        if (user.equals("skip")) Store.ads.post(Math.max(skipAt, userDelay), () -> Store.press(dialogId, "skip"));
        else if (user.equals("close")) Store.ads.post(userDelay, () -> Store.press(dialogId, "close"));
        s.endTask = Store.ads.post(duration, () -> endVideo(serial));
    }

    private static void endVideo(long serial) {
        Showing s = showing;
        if (s == null || s.serial != serial || s.ended) return;
        // A press that closed the dialog before the video ran out wins.
        Dialog d = Store.find(s.dialogId);
        if (d == null) return;
        synchronized (d) {
            d.message = "奖励已发放";
            d.messageKey = "store.video.rewarded";
            d.buttons = new String[] {"close"};
            d.labels = new String[] {"关闭"};
            d.availableAtNanos = new long[] {0};
            d.countdownEndNanos = 0;
            Store.changed();
        }
        s.ended = true;
        RewardVideoAdInteractionListener l = s.listener;
        MMRewardVideoAd ad = s.ad;
        deliver("onAdVideoComplete", l, () -> l.onAdVideoComplete(ad), ad);
        MMAdReward reward = new MMAdReward(true);
        deliver("onAdReward", l, () -> l.onAdReward(ad, reward), ad, reward);
        if (Store.setting("rewardVideo.user", "watch").equals("watch")) {
            long dialogId = s.dialogId;
            Store.ads.post(Store.delay(Store.number("rewardVideo.userDelay", 1.0)), () -> Store.press(dialogId, "close"));
        }
    }

    private static void pressed(long serial, String button) {
        Showing s = showing;
        if (s == null || s.serial != serial) return;
        showing = null;
        if (!s.ended) Store.ads.cancel(s.endTask);
        RewardVideoAdInteractionListener l = s.listener;
        MMRewardVideoAd ad = s.ad;
        if (button.equals("skip")) deliver("onAdVideoSkipped", l, () -> l.onAdVideoSkipped(ad), ad);
        deliver("onAdClosed", l, () -> l.onAdClosed(ad), ad);
    }

    @Override
    public String toString() {
        return "com.xiaomi.ad.mediation.rewardvideoad.MMRewardVideoAd@" + Integer.toHexString(System.identityHashCode(this));
    }
}
