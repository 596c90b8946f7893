#!/usr/bin/env bash
# Runs a private PulseAudio in the foreground on the socket $XDG_RUNTIME_DIR/native, with null
# speakers spk0 and spk1 and null microphones mic0 and mic1; its log goes to the file $1.
# The test runner starts it for a test; a test may start it again after stopping it.
set -u
exec pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
  --system=no --log-target=file:"$1" \
  -L "module-native-protocol-unix socket=$XDG_RUNTIME_DIR/native auth-anonymous=1" \
  -L "module-null-sink sink_name=spk0 sink_properties=device.description=Speaker0" \
  -L "module-null-sink sink_name=spk1 sink_properties=device.description=Speaker1" \
  -L "module-null-source source_name=mic0 description=Mic0" \
  -L "module-null-source source_name=mic1 description=Mic1"
