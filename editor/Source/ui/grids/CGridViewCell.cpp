/*
 * A grid slot that paints its object's name and its slot number, and turns mouse actions into
 * actions on the object. A click activates the object, or creates one in an empty slot. A popup
 * click opens a menu to update, rename or delete the object. Dropping a cell of the same kind onto
 * another asks whether to move the object there. The asynchronous answers hold a SafePointer to
 * the cell and, where needed, a weak reference to the object, because a grid refresh can delete
 * either before the answer comes.
 */
#include "CGridViewCell.h"

#include "CConfirmation.h"
#include "CDataEntryDialog.h"
#include "CEngine.h"
#include "ThemeColours.h"

CGridViewCell::CGridViewCell()
{
    setName ("cell");
}

CGridViewCell::~CGridViewCell() = default;

void CGridViewCell::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    // A null object means an empty slot: background only, with the number.
    if (auto* object = getObject())
    {
        g.fillAll (getControlColour().withAlpha (0.5f));
        g.setColour (getTextColour());
        g.setFont (juce::Font (20.0f));
        g.drawFittedText (object->getName(), 5, 5, w - 10, h - 10, juce::Justification::centred, 2);
    }
    else
    {
        g.fillAll (getBackgroundColour());
    }

    g.setColour (getSecondaryTextColour());
    g.setFont (juce::Font (15.0f));
    g.drawFittedText (juce::String (index), 5, 5, w / 2, 15, juce::Justification::topLeft, 1);

    if (pressed || hover)
    {
        // When the cell is both pressed and hovered, the pressed colour wins.
        g.setColour (pressed ? getHighlightColour() : getAccentColour());
        g.drawRect (getLocalBounds(), 1);
    }
}

void CGridViewCell::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void CGridViewCell::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void CGridViewCell::mouseDown (const juce::MouseEvent& e)
{
    // Which button went down decides, whatever the release reports.
    popupClick = e.mods.isPopupMenu();
    pressed = true;
    repaint();
}

void CGridViewCell::mouseDrag (const juce::MouseEvent& e)
{
    auto* object = getObject();
    // Empty slots cannot be dragged, and a press without movement starts no drag.
    if (object == nullptr || ! e.mouseWasDraggedSinceMouseDown())
        return;

    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        if (! container->isDragAndDropActive())
            container->startDragging (juce::var (object->getID()), this, juce::ScaledImage(), false);
}

void CGridViewCell::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    repaint();
    // A press that ended a drag is not a click.
    if (! e.mouseWasClicked())
        return;

    // The click may create an object, whose word rebuilds the grid and deletes this cell.
    juce::Component::SafePointer<CGridViewCell> self (this);
    // A popup click on an empty slot does nothing.
    if (popupClick || e.mods.isPopupMenu())
    {
        if (getObject() != nullptr)
            showMenu();
    }
    else if (auto* object = getObject())
        object->activate();
    else
        createNew();

    // The fields are touched only when the cell survived what the click started.
    if (self != nullptr)
    {
        hover = false;
        pressed = false;
        repaint();
    }
}

void CGridViewCell::showMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader (getObject()->getName());
    menu.addItem (updateItem, "Update");
    menu.addItem (renameItem, "Rename...");
    menu.addItem (deleteItem, "Delete...");

    // The menu answers after showMenu has returned, so the callback checks that the cell still
    // exists.
    juce::Component::SafePointer<CGridViewCell> self (this);
    const auto at = juce::Desktop::getMousePosition();
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 0, 0 }),
                        [self] (int result)
                        {
                            if (self != nullptr)
                                self->menuItemChosen (result);
                        });
}

void CGridViewCell::menuItemChosen (int result)
{
    auto* object = getObject();
    if (object == nullptr)
        return;

    // The cell's name is the kind of object, such as "cuelist" or "effect". It is used in the
    // texts and tells the engine which kind to remove.
    const auto type = getName();
    // Checked after each question, so an object removed while the question was open is not
    // touched.
    juce::WeakReference<CIdentifiedObject> target (object);
    juce::Component::SafePointer<CGridViewCell> self (this);

    switch (result)
    {
        case updateItem:
            if (CConfirmation::ask ("Update " + type, "Do you really want to update this " + type + "?") && target != nullptr)
            {
                target->update();
                CEngine::getInstance()->setChanged (true);
                if (self != nullptr)
                    self->repaint();
            }
            break;

        case renameItem:
            CDataEntryDialog::show ("Rename", "name", object->getName(), [self] (juce::String text)
            {
                // A refresh meanwhile deleted the cell that asked: the answer goes nowhere.
                if (self == nullptr)
                    return;
                if (auto* renamed = self->getObject())
                {
                    renamed->setName (text);
                    CEngine::getInstance()->setChanged (true);
                    self->repaint();
                }
            }, {});
            break;

        case deleteItem:
            if (CConfirmation::ask ("Confirm", "Are you sure to delete this?") && target != nullptr)
                CEngine::getInstance()->removeObject (type, target->getID());
            break;

        default:
            break;
    }
}

bool CGridViewCell::isInterestedInDragSource (const SourceDetails& details)
{
    auto* source = dynamic_cast<CGridViewCell*> (details.sourceComponent.get());
    // Accepts drops only from another cell of the same kind and key group; a cell never accepts
    // its own drag.
    return source != nullptr && source != this && source->getName() == getName()
           && source->getKeyGroup() == getKeyGroup();
}

void CGridViewCell::itemDragEnter (const SourceDetails&)
{
    hover = true;
    repaint();
}

void CGridViewCell::itemDragExit (const SourceDetails&)
{
    hover = false;
    repaint();
}

void CGridViewCell::itemDropped (const SourceDetails& details)
{
    hover = false;
    repaint();

    // The id that mouseDrag put into the description.
    const int draggedID = (int) details.description;
    juce::Component::SafePointer<CGridViewCell> self (this);
    moveQuestion() ([self, draggedID] (bool yes)
    {
        if (! yes || self == nullptr)
            return;
        // Moves the dragged object to this cell's slot number.
        CEngine::getInstance()->moveObject (self->getName(), draggedID, self->getIndex(), false);
    });
}

CGridViewCell::MoveQuestion& CGridViewCell::moveQuestion()
{
    static MoveQuestion question;
    // The default is built only while none is set, so setting an empty function brings the default
    // back on the next call.
    if (! question)
        question = [] (std::function<void (bool)> onAnswer)
        {
            auto* window = new juce::AlertWindow ("Confirm", "Move object?", juce::MessageBoxIconType::NoIcon);
            window->addButton ("Yes", 1, juce::KeyPress (juce::KeyPress::returnKey));
            window->addButton ("No", 0, juce::KeyPress (juce::KeyPress::escapeKey));
            // Yes answers 1, and No or Escape answer 0. The last argument makes the window delete
            // itself when it closes.
            window->enterModalState (true, juce::ModalCallbackFunction::create ([onAnswer] (int result)
            {
                onAnswer (result == 1);
            }), true);
        };
    return question;
}

void CGridViewCell::setMoveQuestion (MoveQuestion question)
{
    moveQuestion() = std::move (question);
}
