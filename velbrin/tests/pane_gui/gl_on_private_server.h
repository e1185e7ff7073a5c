#pragma once

// The test's own X server, the Qt application on it and a current GL 3.3 core context, for the
// pane tests that draw.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>
#include <optional>

#include "../support/private_x_server.h"
#include "offscreen_gl.h"
#include "qt_on_private_server.h"

namespace velbrin::app_qt {

struct GlOnPrivateServer {
  std::unique_ptr<test_support::PrivateXServer> server;
  std::unique_ptr<QGuiApplication> application;
  std::optional<OffscreenGl> gl;

  ::testing::AssertionResult start() {
    server = std::make_unique<test_support::PrivateXServer>();
    if (server->name().empty()) return ::testing::AssertionFailure() << "Xvfb did not start";
    application = start_qt_on<QGuiApplication>(*server);
    gl = current_offscreen_gl();
    if (!gl) return ::testing::AssertionFailure() << "no GL 3.3 core context";
    return ::testing::AssertionSuccess();
  }

  // After the test let go of its GL objects, with the context still current.
  void stop() {
    if (gl) gl->context->doneCurrent();
    gl.reset();
    application.reset();
    server.reset();
  }
};

}  // namespace velbrin::app_qt
