package com.orrin.store;

import java.util.function.Consumer;

// A dialog the store shows over the game, as plain data the game draws.
public final class Dialog {
    public long id;
    public String kind;  // "login", "exit", "video"
    public String title, message, titleKey, messageKey, messageArg = "";
    public String[] buttons;       // ids
    public String[] labels;
    public long[] availableAtNanos;  // per button
    public long countdownEndNanos;   // 0: none
    public float duration;
    public Consumer<String> onPress;

    Dialog(String kind, String title, String message, String titleKey, String messageKey) {
        this.kind = kind;
        this.title = title;
        this.message = message;
        this.titleKey = titleKey;
        this.messageKey = messageKey;
    }

    Dialog buttons(String... idsAndLabels) {
        buttons = new String[idsAndLabels.length / 2];
        labels = new String[idsAndLabels.length / 2];
        availableAtNanos = new long[buttons.length];
        for (int i = 0; i < buttons.length; i++) {
            buttons[i] = idsAndLabels[2 * i];
            labels[i] = idsAndLabels[2 * i + 1];
        }
        return this;
    }
}
