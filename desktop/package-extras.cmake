# Run by cpack while it stages the Debian package, not by a plain install: lintian's note that
# the games section's program lives in /usr/bin, as every program of this install does.
file(INSTALL ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
  DESTINATION /usr/share/lintian/overrides RENAME tobi-game)
