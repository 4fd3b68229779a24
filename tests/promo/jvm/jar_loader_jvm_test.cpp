// The Android bridge's JNI code, run for real: a JVM embedded in the test process with a small
// plug-in class of our own under the plug-in's name, and a stand-in of the engine's player class.

#include <gtest/gtest.h>

#if ROTORCITY_TEST_JVM

#include <jni.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "promo/jar_loader.h"
#include "promo/tuvik_manager.h"
#include "support/test_world.h"

namespace {

// JNI allows one VM per process, so the static creates it on first use and keeps the result, a
// failed start included, which stays null. The JNIEnv belongs to the thread that created the VM;
// call these helpers from that thread only.
JNIEnv* jvm() {
  static JNIEnv* env = [] {
    std::string classpath = std::string("-Djava.class.path=") + ROTORCITY_TEST_CLASSES;
    // The option points into classpath, which therefore has to live until JNI_CreateJavaVM
    // returns. -Xrs makes the JVM use fewer operating system signals, leaving them to the test
    // process.
    JavaVMOption options[] = {{classpath.data(), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    JavaVM* vm = nullptr;
    void* e = nullptr;
    return JNI_CreateJavaVM(&vm, &e, &args) == JNI_OK ? static_cast<JNIEnv*>(e) : nullptr;
  }();
  return env;
}

jclass plugin_class() { return jvm()->FindClass("com/kexo/PackageLister/PackageLister"); }

// Puts a new Activity carrying the given name into the player's static field, or null for a player
// without an activity. The name later tells which activity reached the plug-in.
void set_activity(const char* name) {
  JNIEnv* env = jvm();
  jclass activity = env->FindClass("android/app/Activity");
  jclass player = env->FindClass("org/rotorcity/engine/RotorCityPlayer");
  jfieldID field = env->GetStaticFieldID(player, "currentActivity", "Landroid/app/Activity;");
  jobject value = nullptr;
  if (name != nullptr) {
    jmethodID make = env->GetMethodID(activity, "<init>", "(Ljava/lang/String;)V");
    value = env->NewObject(activity, make, env->NewStringUTF(name));
  }
  env->SetStaticObjectField(player, field, value);
}

// Copies the characters before releasing them, since the pointer is invalid afterwards. The field
// must already hold a string, so call the bridge first.
std::string java_string(const char* field) {
  JNIEnv* env = jvm();
  auto s = static_cast<jstring>(env->GetStaticObjectField(plugin_class(), env->GetStaticFieldID(plugin_class(), field, "Ljava/lang/String;")));
  const char* chars = env->GetStringUTFChars(s, nullptr);
  std::string out(chars);
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

int java_int(const char* field) { return jvm()->GetStaticIntField(plugin_class(), jvm()->GetStaticFieldID(plugin_class(), field, "I")); }
bool java_bool(const char* field) {
  return jvm()->GetStaticBooleanField(plugin_class(), jvm()->GetStaticFieldID(plugin_class(), field, "Z")) == JNI_TRUE;
}

class JarLoaderJvmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, and set_activity() from using a null
    // environment.
    ASSERT_NE(jvm(), nullptr) << "cannot start the embedded JVM";
    // The VM and its static fields outlive each test, so the activity is set afresh every time.
    set_activity("first");
  }
  support::TestWorld t;
};

TEST_F(JarLoaderJvmTest, PackagesDensityAndToastsCrossTheBridge) {
  EXPECT_EQ(JarLoader::GetPackageList(t.world, "com.tolvane."), "com.tolvane.alpha,com.tolvane.beta,");
  EXPECT_EQ(java_string("lastActivity"), "first");
  // 320 is the Java side's answer; with no activity the same call gives 96 in a test below.
  EXPECT_EQ(JarLoader::GetDensity(t.world), 320);
  JarLoader::DisplayToastMessage(t.world, "Héllo");
  // The accented letter takes two bytes in UTF-8, so the text must survive conversion in both
  // directions.
  EXPECT_EQ(java_string("toastText"), "Héllo");
  EXPECT_EQ(java_int("toastDuration"), 5);
  EXPECT_TRUE(java_bool("toastShown"));
  JarLoader::CancelToastMessage(t.world);
  EXPECT_FALSE(java_bool("toastShown"));
}

// The activity is read once: a later change of the player's field is not seen.
TEST_F(JarLoaderJvmTest, HandlesAreObtainedOnce) {
  ASSERT_FALSE(JarLoader::GetPackageList(t.world, "com.qadrel.").empty());
  JarLoader& loader = *t.world.published<JarLoader>();
  void* activity = loader.ActivityContext();
  ASSERT_NE(activity, nullptr);
  set_activity("second");
  JarLoader::GetPackageList(t.world, "com.qadrel.");
  // The player's field now holds "second", yet the plug-in was handed the activity obtained by the
  // first call.
  EXPECT_EQ(java_string("lastActivity"), "first");
  EXPECT_EQ(loader.ActivityContext(), activity);
  EXPECT_EQ(t.world.find_all<JarLoader>(true).size(), 1U);
}

// Without an activity the handles stay unset and every call tries again.
TEST_F(JarLoaderJvmTest, MissingActivityIsRetriedByTheNextCall) {
  set_activity(nullptr);
  EXPECT_EQ(JarLoader::GetPackageList(t.world, "com.tolvane."), "");
  // The fallback value, in a world where no screen dpi was set.
  EXPECT_EQ(JarLoader::GetDensity(t.world), 96);
  set_activity("late");
  // The same loader as before: its earlier failure must not be remembered as final.
  EXPECT_EQ(JarLoader::GetPackageList(t.world, "com.tolvane."), "com.tolvane.alpha,com.tolvane.beta,");
  EXPECT_EQ(java_string("lastActivity"), "late");
}

TEST_F(JarLoaderJvmTest, JavaExceptionsAndNullAnswersGiveAnEmptyList) {
  JarLoader::GetInstance(t.world).LoggingEnabled = true;
  EXPECT_EQ(JarLoader::GetPackageList(t.world, "boom"), "");
  EXPECT_EQ(JarLoader::GetPackageList(t.world, "com.nobody."), "");
  EXPECT_TRUE(t.log().contains("About to get package list, here we go!"));
  EXPECT_TRUE(t.log().contains("Output was null or empty!"));
  // A good list after the two failures shows that they leave nothing behind; a Java exception
  // still pending would spoil the next JNI call.
  EXPECT_EQ(JarLoader::GetPackageList(t.world, "com.tolvane."), "com.tolvane.alpha,com.tolvane.beta,");
  EXPECT_TRUE(t.log().contains("Output: com.tolvane.alpha,com.tolvane.beta,"));
}

// The promotion manager leaves out what the Java side reports installed.
TEST_F(JarLoaderJvmTest, ManagerListsInstalledAppsThroughTheBridge) {
  auto& manager = t.world.create_object("Promo").add_component<Tuvik_Manager>();
  manager.UpdateInstalledPackages();
  // The Java lists end with a comma, as in "com.tolvane.alpha,com.tolvane.beta,"; the manager must
  // not turn that into an empty name. The results for both prefixes are joined in one list.
  EXPECT_EQ(manager.InstalledApps(), (std::vector<std::string>{"com.tolvane.alpha", "com.tolvane.beta", "com.qadrel.gamma"}));
}

}  // namespace

#else

// Keeps one test in the build without a JDK, so the gap is reported as skipped and not passed over
// silently.
TEST(JarLoaderJvmTest, NeedsTheJdk) { GTEST_SKIP() << "no JDK found when this was built"; }

#endif
