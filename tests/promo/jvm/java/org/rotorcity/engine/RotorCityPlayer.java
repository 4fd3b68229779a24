package org.rotorcity.engine;

// The engine's player class as the bridge reads it on Android: the current activity.
public class RotorCityPlayer {
    public static android.app.Activity currentActivity;
}
