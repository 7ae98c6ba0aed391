#pragma once
// Written by tools/make_factory_presets.py from its LOUDNESS_EXCEPTIONS and PITCH_DIRECTION
// tables; do not edit.

// Factory presets whose loudness may lie outside -18..-10 dBFS, with the window each keeps.
struct FactorySoundException
{
    const char* name;
    double lowestDb, highestDb;
};

inline constexpr FactorySoundException factorySoundExceptions[] = {
    { "Kick - Hardstyle", -18.0, -3.0 },   // a hardstyle kick is a clipped, distorted hit: it is driven into the limiter by design
    { "Torvex Preset Clean", -22.0, -18.0 },   // the game's init patch as it is embedded (only the spark damage differs): it must sound as a new game starts, so its level is that patch's
};

// Factory presets whose design states where the pitch goes over the drop: +1 rises, -1 falls.
struct FactorySoundDirection
{
    const char* name;
    int direction;
};

inline constexpr FactorySoundDirection factorySoundDirections[] = {
    { "Ailing Machine", -1 },
    { "Big Thunda Rollin", -1 },
    { "Game Over Dude", -1 },
    { "Kick - Hardstyle", -1 },
    { "Kickstart My Arse", +1 },
    { "Power Up", +1 },
    { "Sharticles", -1 },
    { "Son of Darksoy", -1 },
    { "Torvexs Ahoy", +1 },
    { "Wheel of Misfortune", -1 },
    { "Zucchini Freakout", +1 },
};
