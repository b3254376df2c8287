package com.xiaomi.gamecenter.sdk.entry;

import java.io.Serializable;

public final class MiAccountInfo implements Serializable {
    public long uid;
    public String sessionId;
    public String nikename;

    public MiAccountInfo(long uid, String sessionId, String nikename) {
        this.uid = uid;
        this.sessionId = sessionId;
        this.nikename = nikename;
    }

    public long getUid() { return uid; }
    public String getSessionId() { return sessionId; }
    public String getNikename() { return nikename; }

    @Override
    public String toString() {
        return "MiAccountInfo{uid=" + uid + ", nikename='" + nikename + "'}";
    }
}
