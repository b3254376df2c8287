package com.xiaomi.ad.mediation;

import android.app.Activity;
import com.orrin.store.Store;

public final class MMAdConfig {
    public int viewWidth;
    public int viewHeight;
    public int rewardCount;
    public String rewardName;
    private Activity activity;

    public MMAdConfig() { Store.enter("Construct", 0, "MMAdConfig.<init>"); }

    public void setRewardVideoActivity(Activity activity) {
        Store.enter("Call", 0, "MMAdConfig.setRewardVideoActivity", activity);
        this.activity = activity;
    }

    public Activity rewardVideoActivity() { return activity; }
}
