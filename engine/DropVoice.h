#pragma once

/** One sounding drop. */
struct DropVoice
{
};
