#include "CFixture.h"

#include "CEngine.h"
#include "CProfile.h"
#include "JSONNumbers.h"
#include "TavloConstants.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CFixture::CFixture (int fixtureID)
{
    id = fixtureID;
    rebuild();
    ready.store (true);
}

CFixture::CFixture (int fixtureID, int newProfileID, int newUniverse, int newAddress)
    : universe (newUniverse), address (newAddress), profileID (newProfileID)
{
    id = fixtureID;
    rebuild();
    ready.store (true);
}

CFixture::CFixture (int fixtureID, const juce::var& json)
{
    id = fixtureID;
    fromJSON (json);
}

CFixture::~CFixture() = default;

// ---------------------------------------------------------------------------------------------------------
// JSON

bool CFixture::fromJSON (const juce::var json)
{
    profileID = JSONNumbers::readInt (json["profile"], 0);
    // Kept to 8 and 16 bits as stored; writeDMX leaves a fixture outside the image alone.
    universe.store ((int) (juce::uint8) JSONNumbers::readInt (json["universe"], 0));
    address.store ((int) (juce::uint16) JSONNumbers::readInt (json["address"], 0));
    name = json["name"].toString();
    cell = JSONNumbers::readInt (json["cell"], 0);
    layer = json["layer"].toString();
    panInvert.store ((bool) json["panInvert"]);
    tiltInvert.store ((bool) json["tiltInvert"]);

    rebuild();
    applyDefaultOverrides (json["defaultOverrides"]);
    ready.store (true);
    return true;
}

void CFixture::applyDefaultOverrides (const juce::var& overrides)
{
    auto* object = overrides.getDynamicObject();
    if (object == nullptr)
        return;

    for (auto* value : values)
    {
        const juce::Identifier type (value->getParameter().getType());
        if (! object->hasProperty (type))
            continue;

        // An entry that does not read as a number (other text, null, an object) is no override at all,
        // rather than a level of 0.
        const auto level = JSONNumbers::readFloat (object->getProperty (type), -1.0f);
        if (level >= 0.0f)
            value->setDefaultOverride (level);
    }
}

juce::var CFixture::toJSON()
{
    auto* overrides = new juce::DynamicObject();
    for (auto* value : values)
        if (value->getDefaultOverride() >= 0.0f)
            overrides->setProperty (value->getParameter().getType(), (double) value->getDefaultOverride());

    auto* object = new juce::DynamicObject();
    object->setProperty ("profile", profileID);
    object->setProperty ("name", name);
    object->setProperty ("universe", getUniverse());
    object->setProperty ("address", getAddress());
    object->setProperty ("cell", cell);
    object->setProperty ("layer", layer);
    object->setProperty ("panInvert", panInvert.load());
    object->setProperty ("tiltInvert", tiltInvert.load());
    object->setProperty ("defaultOverrides", juce::var (overrides));
    return juce::var (object);
}

// ---------------------------------------------------------------------------------------------------------
// Patch and profile

void CFixture::setPatch (int newUniverse, int newAddress)
{
    auto* engine = CEngine::getInstance();
    {
        // The render plan holds the old place until updatePatch builds it again.
        const juce::ScopedLock sl (engine->getRenderLock());
        if (newUniverse >= 1 && newUniverse <= numUniverses)
            universe.store (newUniverse);
        if (newAddress >= 1 && newAddress <= numChannelsPerUniverse)
            address.store (newAddress);
        engine->invalidateRenderPlan();
    }
    engine->updatePatch();
}

juce::String CFixture::getPatchText() const
{
    return juce::String (getUniverse()) + "." + juce::String (getAddress());
}

int CFixture::getChannelOffset() const
{
    const int u = getUniverse();
    const int a = getAddress();
    if (u == 0 || a == 0)
        return 0;
    return (u - 1) * numChannelsPerUniverse + (a - 1);
}

void CFixture::setProfileID (int newProfileID)
{
    profileID = newProfileID;
    rebuild();
    CEngine::getInstance()->updatePatch();
}

juce::WeakReference<CProfile> CFixture::getProfile() const
{
    return CEngine::getInstance()->getProfile (profileID);
}

void CFixture::rebuild()
{
    // Built aside and swapped in under the render lock; the old values die after the lock is left.
    juce::OwnedArray<CParameterValue> newValues;
    juce::HeapBlock<juce::uint8> newImage;
    int newSize = 0;
    bool newCovers = false;

    auto* profile = getProfile().get();
    if (profile != nullptr)
    {
        for (const auto& parameter : profile->getParameters (0))
            newValues.add (new CParameterValue (parameter, this));

        // Without a dimmer, master and blackout act on the colour channels.
        bool hasIntensity = false;
        for (auto* value : newValues)
            hasIntensity = hasIntensity || value->isIntensity();

        if (! hasIntensity)
            for (auto* value : newValues)
                if (CParameter::getCategory (value->getParameter().getType()) == 3)
                    value->setIntensity (true);

        if (cell != 0)
            for (const auto& parameter : profile->getParameters (cell))
                newValues.add (new CParameterValue (parameter, this));

        // Nothing past the image's end could ever be written, so a larger footprint is not kept.
        newSize = juce::jlimit (0, dmxImageSize, profile->getFootprint());
        newImage.calloc ((size_t) juce::jmax (1, newSize));
        newCovers = valuesCoverFootprint (newValues, newSize);
    }

    {
        auto* engine = CEngine::getInstance();
        const juce::ScopedLock sl (engine->getRenderLock());
        // The old values die below: the render plan must not reach them any more.
        engine->invalidateRenderPlan();
        values.swapWith (newValues);
        if (profile != nullptr)
        {
            std::swap (footprintImage, newImage);
            footprintSize = newSize;
            coversFootprint = newCovers;
        }
    }

    valueIndex.clear();
    for (auto* value : values)
        valueIndex.set (value->getParameter().getType(), value);
}

// ---------------------------------------------------------------------------------------------------------
// Values

juce::WeakReference<CParameterValue> CFixture::getParameterValue (const juce::String& type) const
{
    return valueIndex[type];
}

juce::Array<juce::WeakReference<CParameterValue>> CFixture::getParameterValues() const
{
    juce::Array<juce::WeakReference<CParameterValue>> result;
    for (auto* value : values)
        result.add (value);
    return result;
}

void CFixture::setHighlight (bool on)
{
    for (auto* value : values)
        value->setHighlight (on);
}

bool CFixture::hasProgrammerChange() const
{
    for (auto* value : values)
        if (value->hasProgrammerChange())
            return true;
    return false;
}

float CFixture::getIntensity() const
{
    for (auto* value : values)
        if (value->isIntensity())
            return value->getValue();
    return 0.0f;
}

float CFixture::getTargetOf (const juce::String& type) const
{
    // A change without a value targets -1: a white of -1 would divide by zero below.
    auto* value = valueIndex[type].get();
    return value != nullptr ? juce::jlimit (0.0f, 1.0f, value->getTargetValue()) : 0.0f;
}

juce::Colour CFixture::getDisplayColour() const
{
    const auto has = [this] (const char* type) { return valueIndex.contains (type); };
    const auto level = [] (float v) { return (juce::uint8) std::lround (v * 255.0f); };

    if (has ("color.hue") && has ("color.saturation"))
        return juce::Colour::fromHSV (getTargetOf ("color.hue"), getTargetOf ("color.saturation"), 1.0f, 1.0f);

    if (has ("color.red") && has ("color.green") && has ("color.blue"))
    {
        int rgb[] = { level (getTargetOf ("color.red")), level (getTargetOf ("color.green")), level (getTargetOf ("color.blue")) };
        if (has ("color.white"))
        {
            const float w = getTargetOf ("color.white");
            for (auto& c : rgb)
                c = (int) (255.0f - (float) (255 - c) / (1.0f + w));
        }
        return juce::Colour ((juce::uint8) rgb[0], (juce::uint8) rgb[1], (juce::uint8) rgb[2]);
    }

    if (has ("color.cyan") && has ("color.magenta") && has ("color.yellow"))
        return juce::Colour::fromFloatRGBA (1.0f - getTargetOf ("color.cyan"), 1.0f - getTargetOf ("color.magenta"),
                                            1.0f - getTargetOf ("color.yellow"), 1.0f);

    return juce::Colours::white;
}

// ---------------------------------------------------------------------------------------------------------
// Render

void CFixture::writeDMX (juce::uint8* image, juce::int64 nowMs)
{
    const juce::ScopedLock sl (CEngine::getInstance()->getRenderLock());
    render (image, nowMs);
}

bool CFixture::valuesCoverFootprint (const juce::OwnedArray<CParameterValue>& valuesToCheck, int size)
{
    // The bytes a full footprint's render writes: a coarse channel inside it, and its fine channel.
    std::vector<bool> written ((size_t) size, false);
    for (auto* value : valuesToCheck)
    {
        const auto channel = value->getParameter().getChannel();
        const int coarse = channel.getCoarse();
        const int fine = channel.getFine();
        if (coarse < 1 || coarse > size)
            continue;
        written[(size_t) coarse - 1] = true;
        if (fine >= 1 && fine <= size)
            written[(size_t) fine - 1] = true;
    }
    return std::find (written.begin(), written.end(), false) == written.end();
}

bool CFixture::render (juce::uint8* image, juce::int64 nowMs, juce::uint64 cueListState)
{
    if (! ready.load())
        return false;

    int length = 0;
    auto* target = getImageRange (image, length);

    // An earlier fixture overlapping this one may have written here: the footprint's bytes that no value
    // writes must still come out 0, as they do from a footprint of its own. A footprint cut at the image's
    // end may lose the coarse byte of a fine byte it keeps, so only a whole one counts as covered.
    if (target != nullptr && mustClearFootprint (length))
        std::fill (target, target + length, (juce::uint8) 0);

    // Values are computed even when the fixture is not patched, so fades and cue progress run on.
    bool running = false;
    for (auto* value : values)
        running = value->writeDMX (target, length, nowMs, cueListState) || running;
    return running;
}

void CFixture::appendRenderSteps (std::vector<CRenderPlan::Step>& steps) const
{
    if (! ready.load())
        return;

    int length = 0;
    const int offset = getImageOffset (length);
    const bool clears = offset >= 0 && mustClearFootprint (length);

    if (values.isEmpty())
    {
        if (clears)
            steps.push_back ({ nullptr, offset, length, true });
        return;
    }

    for (int i = 0; i < values.size(); ++i)
        steps.push_back ({ values.getUnchecked (i), offset, length, i == 0 && clears });
}

bool CFixture::renderInFull (juce::uint8* image, juce::int64 nowMs)
{
    if (! ready.load())
        return false;

    auto* footprint = footprintImage.get();
    if (footprint != nullptr)
        std::fill (footprint, footprint + footprintSize, (juce::uint8) 0);

    bool running = false;
    for (auto* value : values)
        running = value->writeDMXInFull (footprint, footprintSize, nowMs) || running;

    int length = 0;
    auto* target = getImageRange (image, length);
    if (target != nullptr && footprint != nullptr && length > 0)
        std::memcpy (target, footprint, (size_t) length);
    return running;
}
