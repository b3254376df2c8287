package com.xiaomi.ad.mediation.rewardvideoad;

import android.content.Context;
import com.orrin.store.Store;
import com.xiaomi.ad.mediation.MMAdConfig;
import com.xiaomi.ad.mediation.MMAdError;
import com.xiaomi.ad.mediation.mimonew.MiMoNewSdk;

public final class MMAdRewardVideo {
    public interface RewardVideoAdListener {
        void onRewardVideoAdLoaded(MMRewardVideoAd ad);
        void onRewardVideoAdLoadError(MMAdError error);
    }

    static final int ERROR_NOT_INITIALISED = -1001;
    static final int ERROR_UNKNOWN_TAG_ID = -1002;
    static final int ERROR_NOT_CREATED = -1003;
    static final int ERROR_NO_ACTIVITY = -1004;

    private final String tagId;
    private volatile boolean created;

    public MMAdRewardVideo(Context context, String tagId) {
        Store.enter("Construct", 0, "MMAdRewardVideo.<init>", context, tagId);
        this.tagId = tagId == null ? "" : tagId;
    }

    public void onCreate() {
        if (!Store.enter("Call", 2, "MMAdRewardVideo.onCreate")) return;
        created = true;
    }

    public void load(MMAdConfig config, RewardVideoAdListener listener) {
        if (!Store.enter("Call", 2, "MMAdRewardVideo.load", config, listener)) return;
        if (listener == null) throw new NullPointerException("load without a listener");
        // Misuse first, as the SDK checks it before it asks for an ad.
        MMAdError misuse = null;
        if (!MiMoNewSdk.initialised())
            misuse = MMAdError.of(ERROR_NOT_INITIALISED, "MiMoNewSdk.init was not called");
        else if (!created)
            misuse = MMAdError.of(ERROR_NOT_CREATED, "onCreate() was not called before load()");
        else if (!tagId.matches("[0-9a-fA-F]{32}"))
            misuse = MMAdError.of(ERROR_UNKNOWN_TAG_ID, "unknown ad unit tag id " + Store.describe(tagId));
        else if (config == null || config.rewardVideoActivity() == null)
            misuse = MMAdError.of(ERROR_NO_ACTIVITY, "setRewardVideoActivity was not called on the config");
        final MMAdError m = misuse;
        Store.ads.post(Store.delay(Store.number("rewardVideo.loadDelay", 1.0)), () -> {
            if (m != null) {
                Store.deliver("MMAdRewardVideo$RewardVideoAdListener.onRewardVideoAdLoadError", () -> listener.onRewardVideoAdLoadError(m), m);
                return;
            }
            switch (Store.setting("rewardVideo.load", "fill")) {
                case "fill": {
                    MMRewardVideoAd ad = new MMRewardVideoAd();
                    Store.deliver("MMAdRewardVideo$RewardVideoAdListener.onRewardVideoAdLoaded", () -> listener.onRewardVideoAdLoaded(ad), ad);
                    break;
                }
                case "empty":
                    Store.deliver("MMAdRewardVideo$RewardVideoAdListener.onRewardVideoAdLoaded", () -> listener.onRewardVideoAdLoaded(null), (Object) null);
                    break;
                case "error": {
                    MMAdError e = MMAdError.of(Store.integer("rewardVideo.loadErrorCode", -300),
                            Store.setting("rewardVideo.loadErrorMessage", "no fill"));
                    Store.deliver("MMAdRewardVideo$RewardVideoAdListener.onRewardVideoAdLoadError", () -> listener.onRewardVideoAdLoadError(e), e);
                    break;
                }
                default:
                    break;  // never answers
            }
        });
    }
}
