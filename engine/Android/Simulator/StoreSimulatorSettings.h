#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrin {

// What the simulated store answers, read from assets/settings/StoreSimulator.json.
// Every delay is in seconds of real time and is multiplied by delayScale
// (0 makes every answer immediate, as tests want). Absent keys keep the
// defaults below; an unknown key or a wrong type is a fault.
struct StoreSimulatorSettings {
    static constexpr const char* ResourcePath = "settings/StoreSimulator";

    double delayScale = 1.0;
    // Who plays the Java side: "sim" (the simulator in this process), "jvm"
    // (the stand-in classes in a JVM) or "auto" (the JVM in a window where
    // one can start, else the simulator); --java overrides it.
    std::string javaBackend = "auto";
    // Listener methods ("finishLoginProcess", "onAdReward", ...) the store
    // calls twice, as buggy SDK builds do.
    std::vector<std::string> duplicateCallbacks;

    struct Login {
        enum class Press { None, Login, Cancel };
        double delay = 0.6;           // until the dialog (or, without one, the answer)
        bool dialog = true;           // show the account dialog
        Press autoPress = Press::Login;  // a simulated player's choice; None waits for a real press
        double autoPressDelay = 1.2;
        int32_t code = 0;             // the answer to "login": 0 succeeds
        int32_t cancelCode = -12;     // the answer to "cancel"
        bool accountOnFailure = false;  // pass the account even with a non-zero code
        int64_t uid = 3150123456789012;
        std::string sessionId = "1nWjpLxWz5Gk8Y2qTs0bRe";
        std::string nikename = "米粉消防员";
    } login;

    struct Exit {
        enum class Press { None, Exit, Stay };
        double delay = 0.2;
        Press autoPress = Press::None;
        double autoPressDelay = 1.0;
        int32_t exitCode = 10001;
        int32_t stayCode = 10002;
    } exit;

    struct MediationInit {
        enum class Result { Success, Failure, Silent };
        double delay = 0.4;
        Result result = Result::Success;
        int32_t failCode = -1;
    } mediationInit;

    struct RewardVideo {
        enum class Load { Fill, Empty, Error, Never };
        enum class User { Watch, Skip, Close, Wait };
        double loadDelay = 1.0;
        Load load = Load::Fill;
        int32_t loadErrorCode = -300;
        std::string loadErrorMessage = "no fill";
        double videoSeconds = 15;
        double skippableAfter = 5;
        // Watch: close this long after the end; Skip and Close: press this
        // long into the video (a skip never comes before skippableAfter).
        User user = User::Watch;
        double userDelay = 1.0;
        bool click = false;           // the player taps the ad once it shows
        bool showThrows = false;      // showAd itself fails
        bool showError = false;       // the video fails to play: onAdError
        int32_t showErrorCode = -500;
        std::string showErrorMessage = "video failed to play";
        bool closeAfterError = true;  // onAdClosed follows onAdError
    } rewardVideo;

    struct Toast {
        double shortSeconds = 2.0;
        double longSeconds = 3.5;
    } toast;

    static std::optional<StoreSimulatorSettings> Parse(std::string_view text, std::string& error);
};

}  // namespace orrin
