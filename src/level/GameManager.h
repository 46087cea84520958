#pragma once
// GameManager: the hub of one level. It owns the level's cash, lockpicks and enemy
// tally, runs the optional countdown, ends the level as complete or failed after a
// delay (handing the end panels to the screen controller), and forwards a few
// buttons and scene events to the player and to the conversation the player stands in.
// One per level scene; everything else reaches it through GameManager::GM.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/ui/UILabel.h"

namespace hg {

class InteractableObjectScript;
class PlayerController;
class TriggerActionScript_Old;
class UIController;
class vHealthItem;

class GameManager : public Behaviour {
public:
    static inline Ref<GameManager> GM;        // set on creation; empty once the level is gone
    static inline bool isGameOver = false;   // an end panel is up (set by the screen controller)

    Ref<SceneObject> minimapCam;
    Ref<SceneObject> player;  // carries the PlayerController and the PlayerScript
    Ref<SceneObject> player_Cam;
    Ref<SceneObject> car_Cam;
    Ref<SceneObject> currentCar;
    Ref<TriggerActionScript_Old> currentAreaOfBreak;  // the conversation the player stands in
    Ref<UIController> uicontroller;
    std::vector<Ref<AudioSource>> audioManager;  // [0]: the cash sound
    Ref<vHealthItem> currentItem;
    int enemiesDefeated = 0;
    int levelEnemies = 0;
    float cashEarned = 500;  // set to 500 before the first frame, whatever the scene says
    int HealthConsumed = 0;
    int lockpickCount = 0;
    bool allKilledComplete = false;  // true: defeating levelEnemies enemies completes the level
    std::vector<Ref<InteractableObjectScript>> InteractableObjectsInRange;
    Ref<InteractableObjectScript> CurrentInteractableObject;
    float ClosestDistance = 100;
    float Level_clockTime = 0;  // seconds of game time left on the countdown
    bool allowTimer = false;    // the countdown runs only while true
    Ref<UILabel> timertext;
    Ref<UILabel> timertext2;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    // Nothing while the cash is above 999, so one addition may take it past 999.
    void AddCash(float amount);
    // Nothing at 0 or below; otherwise no floor, so the cash may go negative.
    void RemoveCash(float amount);
    // Nothing at 100 or more; otherwise the whole amount (99 + 5 makes 104).
    void AddLockPick(int amount);
    void RemoveLockPick(int amount);  // nothing at 0 or below
    void EnemyKilled();
    // Each call that finds every enemy defeated starts another LevelComplete(1).
    void CheckObjectives();
    void AllowLevelTimer(bool val);
    void LevelComplete_Direct(int delay);
    void LevelFailed_Direct(int delay);
    void PauseGame(int val);  // 0 freezes from the end of this frame, 1 resumes
    void LockUnlockPlayerMovement(bool val);
    void WalkRun();
    void DynamicActionButton();
    void ConversationComplete();
    void ConversationUpdate();
    void UseItem();  // buys currentItem; nothing without one

    // Chores. A tap acts on the current object unless it is table work; a press (true)
    // and a release (false) act on it only when it is table work.
    void InteractWithObject();
    void InteractWithObject_LB(bool isLoading);
    // The nearest object in range under ClosestDistance becomes current (ties keep the
    // earlier) and the player turns to it about the vertical axis. An empty list clears
    // the current object; a list with none nearer than 100 leaves it as it was.
    void SetCurrentInteractableObject();
    // The player animator's carry poses after a chore: "Pick", "IdleLeftHands", "IdleRightHands".
    void PlayerPickAnim(bool Condition);
    void PlayerIdleLeftHandsAnim(bool Condition);
    void PlayerIdleRightHandsAnim(bool Condition);

    // After `delay` seconds of game time: freeze the level and show its end panel.
    Routine LevelComplete(int delay);
    Routine LevelFailed(int delay);
    // Lightning: a flicker of white ambient light every 5.3 s of real time, for as long
    // as the manager lives, also while the game is frozen.
    Routine Thunder();

    static void Describe(TypeInfo<GameManager>& t);

private:
    PlayerController* Controller() const;
    void SetPlayerBool(const char* parameter, bool value);
    void Freeze();
    void ShowCash();

    // The screen controller's side: a counter's label (a scene object field of the
    // screen controller) and the end panels. Nothing without a screen controller.
    void ShowCounter(Ref<SceneObject> UIController::*counter, const std::string& text);
    void ShowEndPanel(bool complete);
};

// The level's text formats.
std::string CashText(float cash);                    // 500 -> "500$", 512.5 -> "512.5$"
std::string TallyText(int defeated, int enemies);    // "3 / 7"
std::string CountdownText(float secondsLeft);        // 125.9 -> "02:05"

}  // namespace hg
