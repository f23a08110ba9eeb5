// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures drawn by code. Each reads its parameters from text sources in the asset
// folder (NAME.txt, and tobi.txt for Tobi's look) and returns the finished picture.
#pragma once

#include <QImage>

#include <string>

QImage drawDialogGradient(const std::string& sourceDir);
QImage drawTobiFace(const std::string& sourceDir);
QImage drawPictogramPicture(const std::string& sourceDir);
QImage drawSplash(const std::string& sourceDir);
QImage drawHouse(const std::string& sourceDir);
QImage drawRoad(const std::string& sourceDir);
QImage drawStadium(const std::string& sourceDir);
QImage drawHalfPitch(const std::string& sourceDir);
QImage drawGoal(const std::string& sourceDir);
QImage drawPowerBar(const std::string& sourceDir);
QImage drawPowerFrame(const std::string& sourceDir);
QImage drawKeyUp(const std::string& sourceDir);      // both from key_d.txt
QImage drawKeyDown(const std::string& sourceDir);
