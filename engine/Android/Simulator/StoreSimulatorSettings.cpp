#include "Android/Simulator/StoreSimulatorSettings.h"

#include <utility>

#include "Android/SettingsReader.h"
#include "Core/JsonText.h"

namespace orrin {

namespace {

template <class E>
void ReadChoice(SettingsReader& r, const char* key, E& out, std::initializer_list<std::pair<const char*, E>> choices) {
    std::string text = "\x01";
    r.Read(key, text);
    if (text == "\x01") return;  // absent
    if (text.empty()) text = "none";
    std::string names;
    for (const auto& [name, value] : choices) {
        if (text == name) {
            out = value;
            return;
        }
        names += names.empty() ? "" : ", ";
        names += name;
    }
    r.Fail(key, "expected one of " + names);
}

// A day at most, and a scale of at most 1000: the scaled delays become clock
// durations in nanoseconds, which a delay of 1e300 s would overflow.
constexpr double kMaxDelay = 86400;
constexpr double kMaxDelayScale = 1000;

void NonNegative(SettingsReader& r, const char* key, double value) {
    if (value < 0 || value > kMaxDelay) r.Fail(key, "expected a delay of 0 to 86400 seconds");
}

}  // namespace

std::optional<StoreSimulatorSettings> StoreSimulatorSettings::Parse(std::string_view text, std::string& error) {
    error.clear();
    SettingsReader::Json json;
    if (std::string why; !JsonText::Parse(text, json, why)) {
        error = "not valid JSON";
        return std::nullopt;
    }
    StoreSimulatorSettings s;
    SettingsReader root(json, "", error);
    root.Read("delayScale", s.delayScale);
    if (s.delayScale < 0 || s.delayScale > kMaxDelayScale)
        root.Fail("delayScale", "expected a scale of 0 to 1000");
    root.Read("duplicateCallbacks", s.duplicateCallbacks);
    root.Read("javaBackend", s.javaBackend);
    if (s.javaBackend != "sim" && s.javaBackend != "jvm" && s.javaBackend != "auto")
        root.Fail("javaBackend", "expected \"auto\", \"sim\" or \"jvm\"");

    {
        using P = Login::Press;
        SettingsReader r = root.Child("login");
        r.Read("delay", s.login.delay);
        NonNegative(r, "delay", s.login.delay);
        r.Read("dialog", s.login.dialog);
        ReadChoice(r, "autoPress", s.login.autoPress, {{"none", P::None}, {"login", P::Login}, {"cancel", P::Cancel}});
        r.Read("autoPressDelay", s.login.autoPressDelay);
        NonNegative(r, "autoPressDelay", s.login.autoPressDelay);
        r.Read("code", s.login.code);
        r.Read("cancelCode", s.login.cancelCode);
        r.Read("accountOnFailure", s.login.accountOnFailure);
        SettingsReader a = r.Child("account");
        a.Read("uid", s.login.uid);
        a.Read("sessionId", s.login.sessionId);
        a.Read("nikename", s.login.nikename);
        a.Finish();
        r.Finish();
    }
    {
        using P = Exit::Press;
        SettingsReader r = root.Child("exit");
        r.Read("delay", s.exit.delay);
        NonNegative(r, "delay", s.exit.delay);
        ReadChoice(r, "autoPress", s.exit.autoPress, {{"none", P::None}, {"exit", P::Exit}, {"stay", P::Stay}});
        r.Read("autoPressDelay", s.exit.autoPressDelay);
        NonNegative(r, "autoPressDelay", s.exit.autoPressDelay);
        r.Read("exitCode", s.exit.exitCode);
        r.Read("stayCode", s.exit.stayCode);
        r.Finish();
    }
    {
        using R = MediationInit::Result;
        SettingsReader r = root.Child("mediationInit");
        r.Read("delay", s.mediationInit.delay);
        NonNegative(r, "delay", s.mediationInit.delay);
        ReadChoice(r, "result", s.mediationInit.result,
                   {{"success", R::Success}, {"failure", R::Failure}, {"silent", R::Silent}});
        r.Read("failCode", s.mediationInit.failCode);
        r.Finish();
    }
    {
        using L = RewardVideo::Load;
        using U = RewardVideo::User;
        RewardVideo& v = s.rewardVideo;
        SettingsReader r = root.Child("rewardVideo");
        r.Read("loadDelay", v.loadDelay);
        NonNegative(r, "loadDelay", v.loadDelay);
        ReadChoice(r, "load", v.load, {{"fill", L::Fill}, {"empty", L::Empty}, {"error", L::Error}, {"never", L::Never}});
        r.Read("loadErrorCode", v.loadErrorCode);
        r.Read("loadErrorMessage", v.loadErrorMessage);
        r.Read("videoSeconds", v.videoSeconds);
        NonNegative(r, "videoSeconds", v.videoSeconds);
        r.Read("skippableAfter", v.skippableAfter);
        NonNegative(r, "skippableAfter", v.skippableAfter);
        ReadChoice(r, "user", v.user, {{"watch", U::Watch}, {"skip", U::Skip}, {"close", U::Close}, {"wait", U::Wait}});
        r.Read("userDelay", v.userDelay);
        NonNegative(r, "userDelay", v.userDelay);
        r.Read("click", v.click);
        r.Read("showThrows", v.showThrows);
        r.Read("showError", v.showError);
        r.Read("showErrorCode", v.showErrorCode);
        r.Read("showErrorMessage", v.showErrorMessage);
        r.Read("closeAfterError", v.closeAfterError);
        r.Finish();
    }
    {
        SettingsReader r = root.Child("toast");
        r.Read("shortSeconds", s.toast.shortSeconds);
        NonNegative(r, "shortSeconds", s.toast.shortSeconds);
        r.Read("longSeconds", s.toast.longSeconds);
        NonNegative(r, "longSeconds", s.toast.longSeconds);
        r.Finish();
    }
    root.Finish();
    if (!root.Ok()) return std::nullopt;
    return s;
}

}  // namespace orrin
