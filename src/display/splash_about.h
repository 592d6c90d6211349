/*
 * Declares the splash and about window builders and their event handlers. Also holds two message
 * texts for when help cannot be shown; the first ends in a line break so that text can follow.
 */
#pragma once
#include "app/app.h"

namespace vesko {

inline constexpr const char* kNoBrowserText = "无法启动浏览器。使用帮助在：\n";
inline constexpr const char* kNoHelpPageText = "没有找到使用帮助页面！";

WindowDef splashWindowDef();
WindowDef aboutWindowDef();

void splashCreated(App& app, const Event& e);
void splashTick(App& app, const Event& e);
void aboutClicked(App& app, const Event& e);
void aboutCreated(App& app, const Event& e);
void helpLinkClicked(App& app, const Event& e);
void minimiseClicked(App& app, const Event& e);
void exitClicked(App& app, const Event& e);

}  // namespace vesko
