package com.xiaomi.ad.mediation.mimonew;

import com.orrin.store.Store;

public final class MIMOAdSdkConfig {
    public boolean debug;

    private MIMOAdSdkConfig(boolean debug) { this.debug = debug; }

    public static final class Builder {
        private boolean debug;

        public Builder() { Store.enter("Construct", 0, "MIMOAdSdkConfig$Builder.<init>"); }

        public Builder setDebug(boolean debug) {
            Store.enter("Call", 0, "MIMOAdSdkConfig$Builder.setDebug", debug);
            this.debug = debug;
            return this;
        }

        public MIMOAdSdkConfig build() {
            Store.enter("Call", 0, "MIMOAdSdkConfig$Builder.build");
            return new MIMOAdSdkConfig(debug);
        }
    }
}
