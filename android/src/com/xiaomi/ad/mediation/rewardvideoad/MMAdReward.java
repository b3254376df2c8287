package com.xiaomi.ad.mediation.rewardvideoad;

public final class MMAdReward {
    public boolean isValid;

    MMAdReward(boolean isValid) { this.isValid = isValid; }

    @Override
    public String toString() { return "MMAdReward{isValid=" + isValid + "}"; }
}
