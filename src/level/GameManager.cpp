/*
 * Keeps the level's counters in fields and writes a change to its label at once, so only the
 * countdown is redrawn per frame. Kills and cash gains lead to CheckObjectives, which starts the
 * LevelComplete routine; a countdown that runs out starts LevelFailed. Both routines wait, call
 * Freeze and then show their end panel. Routines are started by name, so the strings given to
 * StartRoutine must match the names registered in Describe. The calls to the player, the labels
 * and the end panels check their target first and do nothing when it is missing.
 */
#include "level/GameManager.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "player/PlayerController.h"
#include "screens/UIController.h"
#include "world/TriggerActionScript_Old.h"
#include "world/vHealthItem.h"
#include "world/InteractableObjectScript.h"

namespace hg {

namespace {
constexpr Color kLightningWhite{1, 1, 1, 1};
constexpr Color kLightningGrey{0.5f, 0.5f, 0.5f, 1};
// The search limit: SetCurrentInteractableObject puts ClosestDistance back to this after a scan,
// so the next one starts from the same value as the field does.
constexpr float kNoInteractable = 100;

// At least two digits, as "00" formats: 5 -> "05", 125 -> "125", -5 -> "-05".
std::string TwoDigits(int n) {
    // The sign comes off before the padding, so that it does not count as a digit: "-5" already
    // has two characters and would get no zero.
    std::string digits = std::to_string(std::abs(n));
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return n < 0 ? "-" + digits : digits;
}

// The conversation triggers belong to the world's subsystem; the manager reaches them
// through the names their type registers. Nothing while no trigger is current.
void CallOperation(ObjectId target, std::string_view operation) {
    // The id is looked up at each call, and a null result ends the call quietly. An operation that
    // fails is logged, and the caller learns nothing of it.
    Object* trigger = FindObject(target);
    if (!trigger) return;
    if (auto called = InvokeByName(*trigger, operation, {}); !called) Log::Error(called.ErrorMessage());
}
}  // namespace

std::string CashText(float cash) {
    // The shortest digits that read back as the same float, never with an exponent.
    char digits[64];
    // The largest float takes 39 digits in this form and the smallest fractions fewer than 50
    // characters, so 64 hold every finite value. to_chars writes no terminator, hence the string
    // built up to written.ptr.
    const auto written = std::to_chars(digits, digits + sizeof digits, cash, std::chars_format::fixed);
    return std::string(digits, written.ptr) + "$";
}

std::string TallyText(int defeated, int enemies) { return std::to_string(defeated) + " / " + std::to_string(enemies); }

std::string CountdownText(float secondsLeft) {
    // The cast cuts towards zero, so a last step that takes the clock to -0.01 still reads
    // "00:00", without a minus sign. Minutes have no upper limit: 6000 seconds read "100:00".
    const int seconds = static_cast<int>(secondsLeft);
    return TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

void GameManager::OnCreate() {
    // Sets the opposite of what Freeze sets, so the level starts running whatever the time scale
    // was before.
    if (PlayerController* controller = Controller()) {
        controller->PauseGame(1);
        controller->timeScale = 1;
    }
    Time::SetTimeScale(1);
    GM = this;
    // A static outlives the manager, so without this line an ended level's true would carry over
    // into the next one.
    isGameOver = false;
}

void GameManager::OnFirstFrame() {
    Screen::SetResolution(1200, 720, true);
    // The starting sum goes to the label ("500$") but not to the store; this class writes
    // "CashEarned" only in AddCash and RemoveCash.
    cashEarned = 500;
    ShowCash();
}

void GameManager::OnFrame() {
    if (!allowTimer) return;
    if (Level_clockTime > 0) Level_clockTime -= Time::DeltaTime();
    const std::string text = CountdownText(Level_clockTime);
    if (timertext) timertext->text = text;
    if (timertext2) timertext2->text = text;
    // The limit is 1, not 0, because the text drops whole seconds: at 1.2 it reads "00:01", at 0.9
    // already "00:00". A timer allowed while Level_clockTime is still 0 therefore fails the level
    // on its first frame.
    if (Level_clockTime < 1) {
        LevelFailed_Direct(2);
        // Without this, every further frame below 1 would start another LevelFailed during the two
        // seconds of waiting.
        allowTimer = false;
    }
}

// The limit is tested before the addition: 999 + 500 gives 1499, and from then on a call returns
// before the sound, the label and the store.
void GameManager::AddCash(float amount) {
    if (cashEarned > 999) return;
    if (!audioManager.empty() && audioManager[0]) audioManager[0]->Play();
    cashEarned += amount;
    ShowCash();
    Prefs::SetFloat("CashEarned", cashEarned);
    CheckObjectives();
}

// From 100, removing 150 leaves -50, which is shown as "-50$" and stored; the next call then
// returns at once.
void GameManager::RemoveCash(float amount) {
    if (cashEarned <= 0) return;
    cashEarned -= amount;
    ShowCash();
    Prefs::SetFloat("CashEarned", cashEarned);
}

// Unlike the cash, the lockpick count is not written to Prefs; it lives in the field and its
// label.
void GameManager::AddLockPick(int amount) {
    if (lockpickCount >= 100) return;
    lockpickCount += amount;
    ShowCounter(&UIController::lockPick_Count_UI, std::to_string(lockpickCount));
}

// The check sees the count before the subtraction, so 2 - 5 gives -3, and further removals do
// nothing.
void GameManager::RemoveLockPick(int amount) {
    if (lockpickCount <= 0) return;
    lockpickCount -= amount;
    ShowCounter(&UIController::lockPick_Count_UI, std::to_string(lockpickCount));
}

// The tally goes up before the objectives are checked, so the last enemy's own call is the one
// that completes the level.
void GameManager::EnemyKilled() {
    enemiesDefeated += 1;
    ShowCounter(&UIController::people_text_UI, TallyText(enemiesDefeated, levelEnemies));
    CheckObjectives();
}

void GameManager::CheckObjectives() {
    // The test is for equality: with levelEnemies 7 it holds at 7 and no longer at 8. With
    // levelEnemies 0 it holds from the start, so the first cash gain can complete the level.
    if (allKilledComplete && enemiesDefeated == levelEnemies) StartRoutine("LevelComplete", 1);
}

void GameManager::AllowLevelTimer(bool val) { allowTimer = val; }

// Returns at once; the delay passes inside the routine.
void GameManager::LevelComplete_Direct(int delay) { StartRoutine("LevelComplete", delay); }

void GameManager::LevelFailed_Direct(int delay) { StartRoutine("LevelFailed", delay); }

void GameManager::PauseGame(int val) {
    if (PlayerController* controller = Controller()) controller->PauseGame(val);
}

void GameManager::LockUnlockPlayerMovement(bool val) {
    if (PlayerController* controller = Controller()) controller->lockMovement = val;
}

void GameManager::WalkRun() {
    if (PlayerController* controller = Controller()) controller->WalkRun();
}

void GameManager::DynamicActionButton() {
    if (player) SendToObject(*player, "DynamicActionButton");
}

void GameManager::ConversationComplete() { CallOperation(currentAreaOfBreak.Id(), "ConversationCompleted_OK"); }

void GameManager::ConversationUpdate() { CallOperation(currentAreaOfBreak.Id(), "UpdatePointText"); }

void GameManager::UseItem() {
    if (currentItem) currentItem->Purchase(*this);
}

void GameManager::InteractWithObject() {
    if (!CurrentInteractableObject || CurrentInteractableObject->A_Type == ActionType::WorkingOnTable) return;
    CurrentInteractableObject->ObjectInteraction();
}

void GameManager::InteractWithObject_LB(bool isLoading) {
    if (!CurrentInteractableObject || CurrentInteractableObject->A_Type != ActionType::WorkingOnTable) return;
    CurrentInteractableObject->WorkingOnTable_LB_Start(isLoading);
}

void GameManager::SetCurrentInteractableObject() {
    // The empty list is dealt with before the player is checked, so the current object is cleared
    // even when no player is set.
    if (InteractableObjectsInRange.empty()) {
        CurrentInteractableObject = {};
        return;
    }
    if (!player) return;
    Transform& own = player->GetTransform();
    const Vec3 at = own.Position();
    for (const Ref<InteractableObjectScript>& object : InteractableObjectsInRange) {
        if (!object) continue;
        const float distance = glm::distance(object->GetTransform().Position(), at);
        // ClosestDistance is the running minimum of the scan. With objects at 4, 2.5 and 2.5 it
        // goes from 100 to 4 to 2.5, and the third object loses because the comparison is strict.
        if (distance < ClosestDistance) {
            ClosestDistance = distance;
            CurrentInteractableObject = object;
        }
    }
    // This also runs when the scan found nothing nearer than the limit and an earlier object
    // stayed current; the player then turns to that one. Taking the height from the player's own
    // position keeps the body from tilting.
    if (CurrentInteractableObject) {
        const Vec3 target = CurrentInteractableObject->GetTransform().Position();
        own.LookAt(Vec3(target.x, at.y, target.z));
    }
    // Without the reset, the next scan would compare with this one's minimum: after 2.5, an object
    // 3 away could not become current.
    ClosestDistance = kNoInteractable;
}

void GameManager::PlayerPickAnim(bool Condition) { SetPlayerBool("Pick", Condition); }
void GameManager::PlayerIdleLeftHandsAnim(bool Condition) { SetPlayerBool("IdleLeftHands", Condition); }
void GameManager::PlayerIdleRightHandsAnim(bool Condition) { SetPlayerBool("IdleRightHands", Condition); }

void GameManager::SetPlayerBool(const char* parameter, bool value) {
    if (!player) return;
    if (auto* animator = player->Get<Animator>()) animator->SetBool(parameter, value);
}

Routine GameManager::LevelComplete(int delay) {
    co_await Wait::Seconds(static_cast<float>(delay));
    // The delay counts game time, which stops here, so an opposite ending that is still waiting
    // gets no further while the level is frozen.
    Freeze();
    ShowEndPanel(true);
}

Routine GameManager::LevelFailed(int delay) {
    co_await Wait::Seconds(static_cast<float>(delay));
    Freeze();
    ShowEndPanel(false);
}

// The ambient light stays grey between flickers, and the colour from before the first one is not
// put back. A run starts its successor and then ends, so starting the routine twice gives two
// chains that overlap.
Routine GameManager::Thunder() {
    co_await Wait::RealSeconds(5);
    RenderSettings::ambientLight = kLightningWhite;
    co_await Wait::RealSeconds(0.1f);
    RenderSettings::ambientLight = kLightningGrey;
    co_await Wait::RealSeconds(0.1f);
    RenderSettings::ambientLight = kLightningWhite;
    co_await Wait::RealSeconds(0.1f);
    RenderSettings::ambientLight = kLightningGrey;
    StartRoutine("Thunder");
}

// Looked up at each call, so a change of player takes effect at once. Null without a player or
// without the component; the callers test for that.
PlayerController* GameManager::Controller() const { return player ? player->Get<PlayerController>() : nullptr; }

void GameManager::Freeze() {
    if (PlayerController* controller = Controller()) {
        controller->PauseGame(0);
        controller->timeScale = 0;
    }
    // Outside the check, so game time stops even when there is no player controller.
    Time::SetTimeScale(0);
}

void GameManager::ShowCash() { ShowCounter(&UIController::cash_text_UI, CashText(cashEarned)); }

// The caller picks the label by a pointer to a UIController field, so the checks for a missing
// object or label are written once. When one is missing, the count itself has still changed.
void GameManager::ShowCounter(Ref<SceneObject> UIController::*counter, const std::string& text) {
    if (!uicontroller) return;
    const Ref<SceneObject>& object = (*uicontroller).*counter;
    if (!object) return;
    if (auto* label = object->Get<UILabel>()) label->text = text;
}

void GameManager::ShowEndPanel(bool complete) {
    if (!uicontroller) return;
    if (complete) {
        uicontroller->LevelComplete();
    } else {
        uicontroller->LevelFailed();
    }
}

void GameManager::Describe(TypeInfo<GameManager>& t) {
    // These strings are what lookups by name go by; renaming a routine here means changing its
    // StartRoutine calls as well.
    t.base<Behaviour>()
        .staticField("GM", &GameManager::GM)
        .staticField("isGameOver", &GameManager::isGameOver)
        .field("minimapCam", &GameManager::minimapCam)
        .field("player", &GameManager::player)
        .field("player_Cam", &GameManager::player_Cam)
        .field("car_Cam", &GameManager::car_Cam)
        .field("currentCar", &GameManager::currentCar)
        .field("currentAreaOfBreak", &GameManager::currentAreaOfBreak)
        .field("uicontroller", &GameManager::uicontroller)
        .field("audioManager", &GameManager::audioManager)
        .field("currentItem", &GameManager::currentItem)
        .field("enemiesDefeated", &GameManager::enemiesDefeated)
        .field("levelEnemies", &GameManager::levelEnemies)
        .field("cashEarned", &GameManager::cashEarned)
        .field("HealthConsumed", &GameManager::HealthConsumed)
        .field("lockpickCount", &GameManager::lockpickCount)
        .field("allKilledComplete", &GameManager::allKilledComplete)
        .field("InteractableObjectsInRange", &GameManager::InteractableObjectsInRange)
        .field("CurrentInteractableObject", &GameManager::CurrentInteractableObject)
        .field("ClosestDistance", &GameManager::ClosestDistance)
        .field("Level_clockTime", &GameManager::Level_clockTime)
        .field("allowTimer", &GameManager::allowTimer)
        .field("timertext", &GameManager::timertext)
        .field("timertext2", &GameManager::timertext2)
        .method("AddCash", &GameManager::AddCash)
        .method("RemoveCash", &GameManager::RemoveCash)
        .method("AddLockPick", &GameManager::AddLockPick)
        .method("RemoveLockPick", &GameManager::RemoveLockPick)
        .method("EnemyKilled", &GameManager::EnemyKilled)
        .method("CheckObjectives", &GameManager::CheckObjectives)
        .method("AllowLevelTimer", &GameManager::AllowLevelTimer)
        .method("LevelComplete_Direct", &GameManager::LevelComplete_Direct)
        .method("LevelFailed_Direct", &GameManager::LevelFailed_Direct)
        .method("PauseGame", &GameManager::PauseGame)
        .method("LockUnlockPlayerMovement", &GameManager::LockUnlockPlayerMovement)
        .method("WalkRun", &GameManager::WalkRun)
        .method("DynamicActionButton", &GameManager::DynamicActionButton)
        .method("ConversationComplete", &GameManager::ConversationComplete)
        .method("ConversationUpdate", &GameManager::ConversationUpdate)
        .method("UseItem", &GameManager::UseItem)
        .method("InteractWithObject", &GameManager::InteractWithObject)
        .method("InteractWithObject_LB", &GameManager::InteractWithObject_LB)
        .method("SetCurrentInteractableObject", &GameManager::SetCurrentInteractableObject)
        .method("PlayerPickAnim", &GameManager::PlayerPickAnim)
        .method("PlayerIdleLeftHandsAnim", &GameManager::PlayerIdleLeftHandsAnim)
        .method("PlayerIdleRightHandsAnim", &GameManager::PlayerIdleRightHandsAnim)
        .routine("LevelComplete", &GameManager::LevelComplete)
        .routine("LevelFailed", &GameManager::LevelFailed)
        .routine("Thunder", &GameManager::Thunder);
}
HG_REGISTER_TYPE(GameManager)

}  // namespace hg
