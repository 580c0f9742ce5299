#pragma once

class CParameterKnob;

// What a parameter knob asks of its owner: releasing, default values, timing and effects.
class CParameterKnobDelegate
{
public:
    virtual ~CParameterKnobDelegate() = default;
    virtual void knobDoubleClicked (CParameterKnob* knob) = 0;
    virtual void releaseChange (CParameterKnob* knob) = 0;
    virtual void setAsDefaultValue (CParameterKnob* knob) = 0;
    virtual void editTiming (CParameterKnob* knob) = 0;
    virtual void editEffect (CParameterKnob* knob) = 0;
};
