/*
 * Drives the UI widgets from input to result: each test makes a small canvas or loads a wired
 * scene, sends taps, pointer moves, text and keys, then checks what the widget reported or how it
 * is drawn. Widgets reach other code by two routes, both covered here: calls held as data, which
 * find a registered method by name on a target component, and listeners added in C++. The effect
 * of a Tap is checked straight away, while moves, text and keys posted directly to PointerInput
 * need a Frame before they show.
 */
#include "UiFixture.h"

#include "engine/scene/SceneFile.h"

using namespace engine;
using namespace uitest;

namespace {

// Receives the calls made by name. Each method leaves its mark in a field of its own, so a test
// can tell which method ran and with what argument.
struct Counter : Component {
    int total = 0;
    int bumps = 0;
    bool flag = false;
    std::string label;
    void Add(int n) { total += n; }
    void Bump() { ++bumps; }
    void SetFlag(bool on) { flag = on; }
    void SetLabel(const std::string& text) { label = text; }
};

} // namespace

// UiCall::method is matched against the strings given here, not the C++ names, so changing a
// string breaks the data that uses it.
ENGINE_REGISTER_COMPONENT(Counter, "Test.Counter")
ENGINE_REGISTER_METHOD(Counter, "Add", &Counter::Add)
ENGINE_REGISTER_METHOD(Counter, "Bump", &Counter::Bump)
ENGINE_REGISTER_METHOD(Counter, "SetFlag", &Counter::SetFlag)
ENGINE_REGISTER_METHOD(Counter, "SetLabel", &Counter::SetLabel)

namespace {

// Builds the fixture scene and makes it live.
SceneObject* LoadWired(std::vector<SceneObject*>& roots) {
    std::string error;
    if (!SceneFile::Build(std::string(POSSE_FIXTURES_DIR) + "/ui/WiredButton.json", roots, error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    // The roots wake only after the whole file has been built, so a failed build activates
    // nothing. The lookup that follows can still give null, which is why callers assert on the
    // result.
    for (SceneObject* r : roots) World::Get().Activate(*r);
    return World::Get().FindObject("Listener");
}

} // namespace

TEST(WiredEvents, AClickCallsTheMethodsNamedInSceneData) {
    std::vector<SceneObject*> roots;
    SceneObject* listener = LoadWired(roots);
    ASSERT_NE(listener, nullptr);
    auto* counter = listener->GetComponent<Counter>();
    // One click runs both wired calls. Two clicks leave bumps at 2 and total at 10, so the
    // argument stored in the scene is worth 5 a click.
    Tap(0, {150, 120});
    Tap(0, {150, 120});
    EXPECT_EQ(counter->total, 10);
    EXPECT_EQ(counter->bumps, 2);
}

TEST(WiredEvents, AToggleChangePassesItsValueAndAnEndEditPassesTheText) {
    std::vector<SceneObject*> roots;
    SceneObject* listener = LoadWired(roots);
    ASSERT_NE(listener, nullptr);
    auto* counter = listener->GetComponent<Counter>();
    // The same call sets the flag and then clears it, so the argument is the toggle's new value
    // and not a constant from the scene.
    Tap(0, {420, 120});
    EXPECT_TRUE(counter->flag);
    Tap(0, {420, 120});
    EXPECT_FALSE(counter->flag);

    // The tap gives the field focus and Enter ends the edit, which raises the event. The empty
    // part between the commas must arrive unchanged.
    Tap(0, {200, 420});
    PointerInput::TypeText("100,,300");
    PointerInput::PressKey(EditKey::Enter);
    Frame();
    EXPECT_EQ(counter->label, "100,,300");
}

TEST(WiredEvents, AMissingMethodOrTargetIsALoggedErrorAndTheRestStillRuns) {
    LogCapture capture;
    auto& canvas = MakeCanvas();
    auto& image = MakeBox(canvas, "B", 0, 0, 100, 100);
    auto& button = image.Owner().AddComponent<Button>();
    auto& counter = SceneObject::Create("L").AddComponent<Counter>();
    // The three broken calls stand before the good one, so bumps can reach 1 only if each failure
    // is logged and passed over instead of ending the list.
    UiCall unknown;
    unknown.target = &counter;
    unknown.method = "Nope";
    UiCall missingTarget;
    missingTarget.method = "Bump";
    UiCall wrongArgument;
    wrongArgument.target = &counter;
    wrongArgument.method = "Add";
    // Add takes an int, so a string argument is refused with an error and not converted; total
    // stays 0.
    wrongArgument.argument = UiCallArgument::String;
    UiCall good;
    good.target = &counter;
    good.method = "Bump";
    button.onClick.calls = {unknown, missingTarget, wrongArgument, good};
    Tap(0, {50, 50});
    EXPECT_EQ(counter.bumps, 1);
    EXPECT_EQ(counter.total, 0);
    EXPECT_EQ(capture.Count(LogLevel::Error, "Nope"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "missing"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "takes int"), 1);
}

TEST(Buttons, OnlyAnInteractableEnabledButtonClicks) {
    auto& canvas = MakeCanvas();
    auto& image = MakeBox(canvas, "B", 0, 0, 100, 100);
    auto& button = image.Owner().AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    Tap(0, {50, 50});
    // Of the three taps only the first counts. Interactable is switched back on before the button
    // is disabled, so the last tap depends on the enabled state alone.
    button.SetInteractable(false);
    Tap(0, {50, 50});
    button.SetInteractable(true);
    button.SetEnabled(false);
    Tap(0, {50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.Tint(), button.Colors().normalColor); // reset when disabled
}

TEST(Buttons, AListenerRemovingItselfRunsOnceAndLaterOnesStillRun) {
    struct Menu : Component {
        Button* button = nullptr;
        int taps = 0;
        void OnTap() {
            ++taps;
            // Bind makes a new delegate here, and it removes the one added below because both name
            // the same object and method. The removal happens while onClick is still calling its
            // listeners, so the list changes in the middle of the call.
            button->onClick -= Bind(this, &Menu::OnTap);
        }
    };
    auto& canvas = MakeCanvas();
    auto& image = MakeBox(canvas, "B", 0, 0, 100, 100);
    auto& button = image.Owner().AddComponent<Button>();
    auto& menu = SceneObject::Create("Menu").AddComponent<Menu>();
    menu.button = &button;
    int after = 0;
    button.onClick += Bind(&menu, &Menu::OnTap);
    button.onClick.Add([&] { ++after; });
    Tap(0, {50, 50});
    Tap(0, {50, 50});
    // The first tap runs both listeners and the second only the lambda, giving 1 and 2. If the
    // removal made the first call skip an entry, after would be 1.
    EXPECT_EQ(menu.taps, 1);
    EXPECT_EQ(after, 2);
}

TEST(Buttons, TheTargetGraphicIsTintedByState) {
    auto& canvas = MakeCanvas();
    auto& image = MakeBox(canvas, "B", 0, 0, 100, 100);
    auto& button = image.Owner().AddComponent<Button>();
    const ColorBlock& c = button.Colors();
    PointerInput::Move(PointerInput::kMouse, {50, 50});
    Frame();
    EXPECT_EQ(image.Tint(), c.highlightedColor);
    PointerInput::Press(PointerInput::kMouse, {50, 50});
    Frame();
    EXPECT_EQ(image.Tint(), c.pressedColor);
    // The release and the move away are handled in the same Frame, so the tint goes from pressed
    // to normal with no highlighted state left behind.
    PointerInput::Release(PointerInput::kMouse, {50, 50});
    PointerInput::Move(PointerInput::kMouse, {500, 500});
    Frame();
    EXPECT_EQ(image.Tint(), c.normalColor);
    button.SetInteractable(false);
    // No Frame runs in between: SetInteractable applies the disabled tint itself.
    EXPECT_EQ(image.Tint(), c.disabledColor);
    // The authored colour is untouched: callers may set it (a vibration button's on/off colour).
    image.SetColor({0, 1, 0, 1});
    EXPECT_EQ(image.GetColor(), Color(0, 1, 0, 1));
}

TEST(Toggles, AClickFlipsTheValueAndShowsTheCheck) {
    auto& canvas = MakeCanvas();
    auto& box = MakeBox(canvas, "T", 0, 0, 100, 100);
    auto& check = MakeBox(box, "Check", 10, 10, 20, 20);
    check.SetRaycastTarget(false);
    auto& toggle = box.Owner().AddComponent<Toggle>();
    toggle.graphic = &check;
    toggle.SetIsOnWithoutNotify(true);
    std::vector<bool> changes;
    toggle.onValueChanged.Add([&](bool on) { changes.push_back(on); });
    Tap(0, {50, 50});
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_EQ(check.GetCanvasRenderer()->GetAlpha(), 0.0f);
    toggle.SetIsOn(false); // no change, no event
    Tap(0, {15, 15});      // through the check, which is no target
    EXPECT_TRUE(toggle.IsOn());
    // The first tap adds false, the repeated SetIsOn(false) adds nothing, and the second tap adds
    // true.
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST(Toggles, AnOffToggleHidesACheckMarkThatIsCreatedAfterIt) {
    // As a scene load does: fields set on dormant objects, then the tree comes alive parent first.
    auto& canvas = MakeCanvas();
    auto& box = SceneObject::CreateDormant("T");
    auto& toggle = box.AddComponent<Toggle>();
    toggle.SetIsOnWithoutNotify(false);
    auto& checkObject = SceneObject::CreateDormant("Check");
    checkObject.GetTransform().SetParent(&box.GetTransform(), false);
    auto& check = checkObject.AddComponent<Image>();
    // The off value was set before the toggle knew its graphic, so hiding the mark cannot be done
    // in the setter alone; it has to be applied once the mark has a renderer.
    toggle.graphic = &check;
    box.GetTransform().SetParent(&canvas.GetTransform(), false);
    World::Get().Activate(box, canvas.Owner().GetScene());
    ASSERT_NE(check.GetCanvasRenderer(), nullptr);
    EXPECT_EQ(check.GetCanvasRenderer()->GetAlpha(), 0.0f);
}

// One focusable field with its label, and a second box well to the right. Every finished edit adds
// its text to ends, so the size of ends counts how often editing has stopped.
class InputFields : public testing::Test {
protected:
    void SetUp() override {
        auto& canvas = MakeCanvas();
        auto& box = MakeBox(canvas, "Field", 0, 0, 400, 50);
        label = &MakeBox<Text>(box, "Label", 0, 0, 400, 50);
        label->SetRaycastTarget(false);
        field = &box.Owner().AddComponent<InputField>();
        field->textComponent = label;
        field->onEndEdit.Add([this](std::string t) { ends.push_back(t); });
        // Covers x from 500 to 600, so a tap at 550, 50 lands on something other than the field.
        MakeBox(canvas, "Elsewhere", 500, 0, 100, 100);
    }
    InputField* field = nullptr;
    Text* label = nullptr;
    std::vector<std::string> ends;
};

TEST_F(InputFields, TypedTextGoesInOnlyAfterAClickGivesFocus) {
    // Text typed while nothing has focus is dropped, not kept for the next field: it must not turn
    // up after the tap below.
    PointerInput::TypeText("lost");
    Frame();
    EXPECT_EQ(field->GetText(), "");
    Tap(0, {10, 10});
    EXPECT_TRUE(field->IsFocused());
    PointerInput::TypeText("12");
    PointerInput::TypeText("3x");
    // Text and keys take effect in the order they were sent: 12 and 3x make 123x, and Backspace
    // then removes the x.
    PointerInput::PressKey(EditKey::Backspace);
    Frame();
    EXPECT_EQ(field->GetText(), "123");
    EXPECT_EQ(label->GetText(), "123");
    EXPECT_TRUE(ends.empty());
}

TEST_F(InputFields, EditingEndsOnEnterOrWhenFocusMovesAway) {
    Tap(0, {10, 10});
    // A newline inside typed text ends the edit as Enter does, and the characters after it are
    // lost because the field has already given up focus.
    PointerInput::TypeText("100,200\nignored");
    Frame();
    EXPECT_EQ(ends, std::vector<std::string>{"100,200"});
    EXPECT_FALSE(field->IsFocused());

    Tap(0, {10, 10});
    // Focusing again keeps the old text and typing goes on at its end, so 100,200 becomes
    // 100,2005. The taps that follow also process this text, so no Frame is needed.
    PointerInput::TypeText("5");
    Tap(0, {10, 10}); // a press on the field itself keeps focus
    EXPECT_EQ(ends.size(), 1u);
    Tap(0, {550, 50}); // a press elsewhere ends editing
    EXPECT_EQ(ends, (std::vector<std::string>{"100,200", "100,2005"}));

    Tap(0, {10, 10});
    // Disabling a focused field ends its edit at once, raising the event even though nothing was
    // typed, and clears the router's focus.
    field->SetEnabled(false);
    EXPECT_EQ(ends.size(), 3u);
    EXPECT_EQ(PointerRouter::Focused(), nullptr);
}

TEST_F(InputFields, TheCharacterLimitCountsCodePoints) {
    field->characterLimit = 3;
    Tap(0, {10, 10});
    // Four code points in six bytes. The limit of 3 keeps the first three, which take five bytes;
    // counting bytes would stop after the t. Backspace then removes both bytes of the last é
    // together.
    PointerInput::TypeText("\xC3\xA9t\xC3\xA9s"); // "étés"
    Frame();
    EXPECT_EQ(field->GetText(), "\xC3\xA9t\xC3\xA9");
    PointerInput::PressKey(EditKey::Backspace);
    Frame();
    EXPECT_EQ(field->GetText(), "\xC3\xA9t");
}
