/*
 * Creates an effect in an empty slot after asking for its name, gives it a dimmer unit and opens
 * the effect editor on it. The editor opener is a static function that can be replaced.
 */
#include "CEffectCell.h"

#include "CDataEntryDialog.h"
#include "CEffectEditor.h"
#include "CEngine.h"

CEffectCell::CEffectCell (juce::WeakReference<CEffect> objectToShow)
    : object (objectToShow)
{
    setName ("effect");
    setSize (100, 80);
}

void CEffectCell::createNew()
{
    // Copied by value because the dialog answers after the cell may have been deleted.
    const int slot = index;
    CDataEntryDialog::show ("Create new effect?", "name", "effect",
        [slot] (juce::String name)
        {
            auto* engine = CEngine::getInstance();
            auto* effect = new CEffect();
            effect->setName (name);
            effect->setID (slot);
            effect->addUnit ("dimmer.dimmer");
            engine->addEffect (effect);
            // The editor opens only when the engine kept this very effect at the slot. If another
            // object or none is stored there, nothing opens.
            if (auto kept = engine->getEffect (slot); kept != nullptr && kept.get() == effect)
                if (auto& open = effectEditorOpener())
                    open (effect);
        }, {});
}

std::function<void (CEffect*)>& CEffectCell::effectEditorOpener()
{
    // A function-local static, built once; callers replace it through the returned reference.
    static std::function<void (CEffect*)> opener = [] (CEffect* effect)
    {
        // The editor changes the effect's units in place: OK has nothing more to do.
        CEffectEditor::show (effect, nullptr, {}, [] (CEffectEditor::UnitPtr) {}, {});
    };
    return opener;
}
