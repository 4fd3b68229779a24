package com.kexo.PackageLister;

import android.app.Activity;

// A plug-in of our own with the methods the game calls; it remembers what it was asked, so the
// test can see what crossed the bridge.
public class PackageLister {
    public static String lastActivity = "";
    public static int packageCalls = 0;
    public static String toastText = "";
    public static int toastDuration = 0;
    public static boolean toastShown = false;

    public static String GetPackageList(Activity activity, String search) {
        lastActivity = activity.name;
        packageCalls++;
        if (search.equals("boom")) throw new IllegalStateException("no package manager");
        if (search.equals("com.tolvane.")) return "com.tolvane.alpha,com.tolvane.beta,";
        if (search.equals("com.qadrel.")) return "com.qadrel.gamma,";
        return null;
    }

    public static int GetDensity(Activity activity) {
        return 320;
    }

    public static void DisplayToast(Activity activity, String text, int duration) {
        toastText = text;
        toastDuration = duration;
        toastShown = true;
    }

    public static void ForceEndToast() {
        toastShown = false;
    }
}
