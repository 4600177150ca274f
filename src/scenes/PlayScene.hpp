// The play scene ("Level1") is built in parts, each in its own file: the HUD and sounds
// (PlayScene.cpp), the field and the balls (PlayField.cpp), the car and the cameras
// (PlayCar.cpp), and the game-over screen with its services (PlayScreens.cpp).
#pragma once

namespace pw {
class World;
class SceneObject;
class SoundSource;
class Camera;
}  // namespace pw

namespace purrwagon {

class GUI_Countdown;

// What the parts hand each other.
struct PlaySceneRefs {
  pw::SceneObject* hud = nullptr;  // carries GUI_Countdown (and what answers "ShowAd")
  GUI_Countdown* countdown = nullptr;
  pw::SoundSource* catchSound = nullptr;  // on "CollisionGoodball"
  pw::SoundSource* loopMusic = nullptr;   // "Music2"
  pw::SoundSource* driveMusic = nullptr;  // "Music1"
  pw::SceneObject* car = nullptr;         // "purrwagon_root"
  pw::SceneObject* canvasLeftHanded = nullptr;
  pw::SceneObject* canvasRightHanded = nullptr;
  pw::SceneObject* scripts = nullptr;     // "Scripts": TouchControls (and the bad-ball spawner)
  pw::SceneObject* carModel = nullptr;    // the car's model, with the tail's AnimationPlayer
  pw::SoundSource* motorSound = nullptr;  // the engine sound ("MotorSound")
  pw::Camera* camera = nullptr;           // the play camera ("Main Camera")
};

// The terrain, the loops, the special balls and the ball spawners (PlayField.cpp); it calls
// BuildPlayCar first.
void BuildPlayField(pw::World& world, PlaySceneRefs& refs);
// The car, its driver input and button canvases, the reset point and the cameras (PlayCar.cpp).
void BuildPlayCar(pw::World& world, PlaySceneRefs& refs);
// The ground of the play field: the terrain's height at (x, z), and half the side of the square
// it covers, centred on the origin (PlayField.cpp).
float PlayGroundHeight(float x, float z);
float PlayFieldHalfSize();
// The game-over screen and the advertising components of the play scene.
void BuildPlayScreens(pw::World& world, PlaySceneRefs& refs);

}  // namespace purrwagon
