package com.orrin.bridge;

import java.lang.reflect.Constructor;
import java.lang.reflect.Executable;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

// Finds the member a native call names. The native side passes the kinds of
// its arguments ("I" int, "J" long, "Z" boolean, "F" float, "D" double,
// "S" String, "L" object, "N" null; arrays in lower case: "i" int[], "j"
// long[], "z" boolean[], "f" float[], "d" double[], "s" String[], "o" an
// array of objects, passed as an Object[] of its elements) and the objects
// themselves, and gets the member back whose parameters take exactly those;
// it then calls it through JNI with the member's own signature.
public final class Reflect {
    private Reflect() {}

    public static Method method(Class<?> c, String name, String kinds, Object[] args, boolean isStatic) {
        for (Method m : c.getMethods()) {
            if (!m.getName().equals(name) || Modifier.isStatic(m.getModifiers()) != isStatic) continue;
            if (accepts(m, kinds, args)) return m;
        }
        return null;
    }

    public static Constructor<?> constructor(Class<?> c, String kinds, Object[] args) {
        for (Constructor<?> k : c.getConstructors())
            if (accepts(k, kinds, args)) return k;
        return null;
    }

    public static Field field(Class<?> c, String name, boolean isStatic) {
        try {
            Field f = c.getField(name);
            return Modifier.isStatic(f.getModifiers()) == isStatic ? f : null;
        } catch (NoSuchFieldException e) {
            return null;
        }
    }

    // "(Landroid/app/Activity;I)V": the JNI signature of a method or constructor.
    public static String signature(Executable e) {
        StringBuilder b = new StringBuilder("(");
        for (Class<?> p : e.getParameterTypes()) b.append(descriptor(p));
        b.append(')');
        b.append(e instanceof Method ? descriptor(((Method) e).getReturnType()) : "V");
        return b.toString();
    }

    public static String descriptor(Class<?> c) {
        if (c == void.class) return "V";
        if (c == boolean.class) return "Z";
        if (c == byte.class) return "B";
        if (c == char.class) return "C";
        if (c == short.class) return "S";
        if (c == int.class) return "I";
        if (c == long.class) return "J";
        if (c == float.class) return "F";
        if (c == double.class) return "D";
        if (c.isArray()) return c.getName().replace('.', '/');
        return "L" + c.getName().replace('.', '/') + ";";
    }

    public static String describe(Throwable t) {
        String m = t.getMessage();
        return m == null ? t.getClass().getName() : t.getClass().getName() + ": " + m;
    }

    // An array parameter whose element class takes every element, or a
    // parameter that takes any Object[].
    private static boolean takesElements(Class<?> p, Object[] elements) {
        if (p.isAssignableFrom(Object[].class)) return true;
        if (!p.isArray() || p.getComponentType().isPrimitive()) return false;
        for (Object e : elements)
            if (e != null && !p.getComponentType().isInstance(e)) return false;
        return true;
    }

    private static boolean accepts(Executable e, String kinds, Object[] args) {
        Class<?>[] params = e.getParameterTypes();
        if (params.length != kinds.length()) return false;
        for (int i = 0; i < params.length; i++) {
            Class<?> p = params[i];
            switch (kinds.charAt(i)) {
                case 'I': if (p != int.class) return false; break;
                case 'J': if (p != long.class) return false; break;
                case 'Z': if (p != boolean.class) return false; break;
                case 'F': if (p != float.class) return false; break;
                case 'D': if (p != double.class) return false; break;
                case 'S': if (!p.isAssignableFrom(String.class)) return false; break;
                case 'N': if (p.isPrimitive()) return false; break;
                case 'i': if (p != int[].class) return false; break;
                case 'j': if (p != long[].class) return false; break;
                case 'z': if (p != boolean[].class) return false; break;
                case 'f': if (p != float[].class) return false; break;
                case 'd': if (p != double[].class) return false; break;
                case 's': if (!p.isAssignableFrom(String[].class)) return false; break;
                case 'o': if (!takesElements(p, (Object[]) args[i])) return false; break;
                default: if (p.isPrimitive() || !p.isInstance(args[i])) return false;
            }
        }
        return true;
    }
}
