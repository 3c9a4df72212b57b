/*
 * Turns a Mac application category value into a freedesktop Categories string. The value must
 * begin with the category prefix, and the rest is looked up in a fixed table. A value without the
 * prefix, or with a rest the table does not hold, gives an empty string.
 */
#include "Categories.h"

#include "AppInterface/BundleConventions.h"

#include <map>

namespace {

// Held as a string_view so that starts_with can test it and its size can say how much
// DesktopCategories cuts off the front.
constexpr std::string_view categoryPrefix = kApplicationCategoryPrefix;

// Additional categories only with the main category they belong to; Mac
// categories with no fitting menu (entertainment, lifestyle, sports, travel,
// healthcare-fitness) get none rather than a wrong one.
const std::map<std::string, std::string, std::less<>> menuCategories = {
    {"business", "Office;"},
    {"developer-tools", "Development;"},
    {"education", "Education;"},
    {"finance", "Office;Finance;"},
    {"games", "Game;"},
    {"action-games", "Game;ActionGame;"},
    {"adventure-games", "Game;AdventureGame;"},
    {"arcade-games", "Game;ArcadeGame;"},
    {"board-games", "Game;BoardGame;"},
    {"card-games", "Game;CardGame;"},
    {"casino-games", "Game;"},
    {"dice-games", "Game;"},
    {"educational-games", "Game;"},
    {"family-games", "Game;"},
    {"kids-games", "Game;KidsGame;"},
    {"music-games", "Game;"},
    {"puzzle-games", "Game;LogicGame;"},
    {"racing-games", "Game;"},
    {"role-playing-games", "Game;RolePlaying;"},
    {"simulation-games", "Game;Simulation;"},
    {"sports-games", "Game;SportsGame;"},
    {"strategy-games", "Game;StrategyGame;"},
    {"trivia-games", "Game;"},
    {"word-games", "Game;"},
    {"graphics-design", "Graphics;"},
    {"medical", "Science;MedicalSoftware;"},
    {"music", "AudioVideo;Audio;Music;"},
    {"news", "Network;News;"},
    {"photography", "Graphics;Photography;"},
    {"productivity", "Office;"},
    {"reference", "Education;"},
    {"social-networking", "Network;"},
    {"utilities", "Utility;"},
    {"video", "AudioVideo;Video;"},
    {"weather", "Utility;"},
};

} // namespace

std::string DesktopCategories(const std::string& applicationCategory) {
    if (!applicationCategory.starts_with(categoryPrefix)) {
        return {};
    }
    // std::less<> lets find take the string_view suffix without building a string; for example,
    // the prefix followed by "music" looks up "music" and yields "AudioVideo;Audio;Music;".
    const auto found =
        menuCategories.find(std::string_view(applicationCategory).substr(categoryPrefix.size()));
    return found == menuCategories.end() ? std::string() : found->second;
}
