#pragma once

// Fixed sizes of the console, read wherever they are needed.
constexpr int numExecuterPages = 20;
constexpr int numExecutersPerPage = 10;
constexpr int numUniverses = 8;
constexpr int numChannelsPerUniverse = 512;
constexpr int dmxImageSize = numUniverses * numChannelsPerUniverse;
