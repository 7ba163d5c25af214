// SDL2 reached through a table of entry points that loads the library at
// the first call, instead of the dynamic loader loading it with the player:
// SDL2 brings the libraries of every window system and sound server it
// supports (some fifty), whose loading would cost every start, also of
// the headless player, which never opens a window.
//
// The backend's files include this header after every other SDL header:
// it names each SDL2 function they call after its entry in the table, as
// an OpenGL loader does, so that the calls read as plain SDL2. A function
// missing here fails the player's link ("undefined reference to SDL_...")
// and is added to the list. The browser build links SDL2 in: there the
// header is SDL.h alone.
#pragma once
#include <SDL.h>

#ifndef __EMSCRIPTEN__

// Every SDL2 function the backend calls.
#define ORNQX_SDL2_CALLS(X)                                                                                         \
  X(CreateRGBSurfaceWithFormatFrom) X(CreateRenderer) X(CreateTexture) X(CreateWindow) X(DestroyRenderer)           \
  X(DestroyTexture) X(DestroyWindow) X(FlushEvent) X(FreeSurface) X(GameControllerClose)                            \
  X(GameControllerGetAxis) X(GameControllerGetButton) X(GameControllerGetJoystick) X(GameControllerOpen)            \
  X(GetCurrentVideoDriver) X(GetDisplayBounds) X(GetDisplayUsableBounds) X(GetError) X(GetKeyFromName)             \
  X(GetKeyName) X(GetRendererOutputSize)                                                                            \
  X(GetScancodeFromKey) X(GetWindowDisplayIndex) X(GetWindowFlags) X(GetWindowPosition) X(GetWindowSize)            \
  X(InitSubSystem) X(getenv)                                                                                        \
  X(IsGameController) X(JoystickClose) X(JoystickGetAxis) X(JoystickGetButton) X(JoystickNumAxes)                   \
  X(JoystickNumButtons) X(JoystickNumHats) X(JoystickOpen) X(LockTexture) X(NumJoysticks) X(PeepEvents)             \
  X(PollEvent) X(PumpEvents) X(QuitSubSystem) X(RWFromConstMem) X(RWFromFP) X(RWclose) X(RenderClear)               \
  X(RenderCopy) X(RenderPresent) X(RenderTargetSupported) X(SaveBMP_RW) X(SetHint) X(SetHintWithPriority)           \
  X(SetPaletteColors) X(SetRenderDrawColor) X(SetRenderTarget) X(SetTextureScaleMode) X(SetWindowFullscreen)        \
  X(SetWindowMinimumSize) X(SetWindowPosition) X(SetWindowSize) X(SetWindowTitle) X(ShowCursor)                     \
  X(UnlockTexture) X(WarpMouseInWindow)

namespace ornqx::sdl2 {

struct Calls {
#define ORNQX_SDL2_ENTRY(name) decltype(&::SDL_##name) name;
  ORNQX_SDL2_CALLS(ORNQX_SDL2_ENTRY)
#undef ORNQX_SDL2_ENTRY
};

// Each entry starts as a stand-in that loads the library, fills the whole
// table and makes the call; a library that cannot be loaded stops the
// player with one line saying so.
extern Calls calls;

}  // namespace ornqx::sdl2

#define SDL_CreateRGBSurfaceWithFormatFrom ::ornqx::sdl2::calls.CreateRGBSurfaceWithFormatFrom
#define SDL_CreateRenderer ::ornqx::sdl2::calls.CreateRenderer
#define SDL_CreateTexture ::ornqx::sdl2::calls.CreateTexture
#define SDL_CreateWindow ::ornqx::sdl2::calls.CreateWindow
#define SDL_DestroyRenderer ::ornqx::sdl2::calls.DestroyRenderer
#define SDL_DestroyTexture ::ornqx::sdl2::calls.DestroyTexture
#define SDL_DestroyWindow ::ornqx::sdl2::calls.DestroyWindow
#define SDL_FlushEvent ::ornqx::sdl2::calls.FlushEvent
#define SDL_FreeSurface ::ornqx::sdl2::calls.FreeSurface
#define SDL_GameControllerClose ::ornqx::sdl2::calls.GameControllerClose
#define SDL_GameControllerGetAxis ::ornqx::sdl2::calls.GameControllerGetAxis
#define SDL_GameControllerGetButton ::ornqx::sdl2::calls.GameControllerGetButton
#define SDL_GameControllerGetJoystick ::ornqx::sdl2::calls.GameControllerGetJoystick
#define SDL_GameControllerOpen ::ornqx::sdl2::calls.GameControllerOpen
#define SDL_GetCurrentVideoDriver ::ornqx::sdl2::calls.GetCurrentVideoDriver
#define SDL_GetDisplayBounds ::ornqx::sdl2::calls.GetDisplayBounds
#define SDL_GetDisplayUsableBounds ::ornqx::sdl2::calls.GetDisplayUsableBounds
#define SDL_GetError ::ornqx::sdl2::calls.GetError
#define SDL_GetKeyFromName ::ornqx::sdl2::calls.GetKeyFromName
#define SDL_GetKeyName ::ornqx::sdl2::calls.GetKeyName
#define SDL_GetRendererOutputSize ::ornqx::sdl2::calls.GetRendererOutputSize
#define SDL_GetScancodeFromKey ::ornqx::sdl2::calls.GetScancodeFromKey
#define SDL_GetWindowDisplayIndex ::ornqx::sdl2::calls.GetWindowDisplayIndex
#define SDL_GetWindowFlags ::ornqx::sdl2::calls.GetWindowFlags
#define SDL_GetWindowPosition ::ornqx::sdl2::calls.GetWindowPosition
#define SDL_GetWindowSize ::ornqx::sdl2::calls.GetWindowSize
#define SDL_InitSubSystem ::ornqx::sdl2::calls.InitSubSystem
#define SDL_IsGameController ::ornqx::sdl2::calls.IsGameController
#define SDL_JoystickClose ::ornqx::sdl2::calls.JoystickClose
#define SDL_JoystickGetAxis ::ornqx::sdl2::calls.JoystickGetAxis
#define SDL_JoystickGetButton ::ornqx::sdl2::calls.JoystickGetButton
#define SDL_JoystickNumAxes ::ornqx::sdl2::calls.JoystickNumAxes
#define SDL_JoystickNumButtons ::ornqx::sdl2::calls.JoystickNumButtons
#define SDL_JoystickNumHats ::ornqx::sdl2::calls.JoystickNumHats
#define SDL_JoystickOpen ::ornqx::sdl2::calls.JoystickOpen
#define SDL_LockTexture ::ornqx::sdl2::calls.LockTexture
#define SDL_NumJoysticks ::ornqx::sdl2::calls.NumJoysticks
#define SDL_PeepEvents ::ornqx::sdl2::calls.PeepEvents
#define SDL_PollEvent ::ornqx::sdl2::calls.PollEvent
#define SDL_PumpEvents ::ornqx::sdl2::calls.PumpEvents
#define SDL_QuitSubSystem ::ornqx::sdl2::calls.QuitSubSystem
#define SDL_RWFromConstMem ::ornqx::sdl2::calls.RWFromConstMem
#define SDL_RWFromFP ::ornqx::sdl2::calls.RWFromFP
#define SDL_RWclose ::ornqx::sdl2::calls.RWclose
#define SDL_RenderClear ::ornqx::sdl2::calls.RenderClear
#define SDL_RenderCopy ::ornqx::sdl2::calls.RenderCopy
#define SDL_RenderPresent ::ornqx::sdl2::calls.RenderPresent
#define SDL_RenderTargetSupported ::ornqx::sdl2::calls.RenderTargetSupported
#define SDL_SaveBMP_RW ::ornqx::sdl2::calls.SaveBMP_RW
#define SDL_SetHint ::ornqx::sdl2::calls.SetHint
#define SDL_SetHintWithPriority ::ornqx::sdl2::calls.SetHintWithPriority
#define SDL_SetPaletteColors ::ornqx::sdl2::calls.SetPaletteColors
#define SDL_SetRenderDrawColor ::ornqx::sdl2::calls.SetRenderDrawColor
#define SDL_SetRenderTarget ::ornqx::sdl2::calls.SetRenderTarget
#define SDL_SetTextureScaleMode ::ornqx::sdl2::calls.SetTextureScaleMode
#define SDL_SetWindowFullscreen ::ornqx::sdl2::calls.SetWindowFullscreen
#define SDL_SetWindowMinimumSize ::ornqx::sdl2::calls.SetWindowMinimumSize
#define SDL_SetWindowPosition ::ornqx::sdl2::calls.SetWindowPosition
#define SDL_SetWindowSize ::ornqx::sdl2::calls.SetWindowSize
#define SDL_SetWindowTitle ::ornqx::sdl2::calls.SetWindowTitle
#define SDL_ShowCursor ::ornqx::sdl2::calls.ShowCursor
#define SDL_UnlockTexture ::ornqx::sdl2::calls.UnlockTexture
#define SDL_WarpMouseInWindow ::ornqx::sdl2::calls.WarpMouseInWindow
#define SDL_getenv ::ornqx::sdl2::calls.getenv

#endif
