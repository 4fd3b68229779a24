package android.app;

// Stands in for Android's activity class in the bridge's test: just a named object.
public class Activity {
    public final String name;

    public Activity(String name) {
        this.name = name;
    }
}
